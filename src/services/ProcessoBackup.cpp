#include "ProcessoBackup.h"

#include "services/ProcessoArquivos.h"

#include "core/Configuracao.h"
#include "core/Exceptions.h"
#include "core/General.h"
#include "core/Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <zlib.h>

namespace {

// JPEG data does not shrink any further: storing the sheet images saves the
// time deflate would spend on them.
bool guardarSemCompressao(const QString &arquivo)
{
    const QString sufixo = QFileInfo(arquivo).suffix().toLower();
    return sufixo == QLatin1String("jpg") || sufixo == QLatin1String("jpeg");
}

void adicionarArquivo(QuaZip &zip, const QString &nomeEntrada, const QString &arquivo, TProgressoBytes &progresso)
{
    QFile origem(arquivo);
    if (!origem.open(QIODevice::ReadOnly))
        throw EAppAbstractException(QStringLiteral("Não foi possível abrir o arquivo [%1]: %2").arg(arquivo, origem.errorString()));

    const bool guardar = guardarSemCompressao(arquivo);
    QuaZipFile destino(&zip);
    if (!destino.open(QIODevice::WriteOnly, QuaZipNewInfo(nomeEntrada, arquivo), nullptr, 0, guardar ? 0 : Z_DEFLATED,
                      guardar ? Z_NO_COMPRESSION : Z_DEFAULT_COMPRESSION))
        throw EAppAbstractException(QStringLiteral("Não foi possível adicionar [%1] ao arquivo de backup (erro %2).")
                                        .arg(nomeEntrada, QString::number(destino.getZipError())));
    CopiarDados(origem, arquivo, destino, nomeEntrada, progresso);
    destino.close();
    if (destino.getZipError() != ZIP_OK)
        throw EAppAbstractException(QStringLiteral("Não foi possível adicionar [%1] ao arquivo de backup (erro %2).")
                                        .arg(nomeEntrada, QString::number(destino.getZipError())));
}

} // namespace

QString TProcessoBackup::NomePadraoArquivoBackup()
{
    const QDate hoje = Today();
    return QStringLiteral("QVT Backup_%1_%2_%3.bqvt")
        .arg(hoje.year(), 4, 10, QLatin1Char('0'))
        .arg(hoje.month(), 2, 10, QLatin1Char('0'))
        .arg(hoje.day(), 2, 10, QLatin1Char('0'));
}

bool TProcessoBackup::ObterNomeArquivoBackup()
{
    RDialogoArquivo dialogo;
    dialogo.Titulo = QStringLiteral("Escolha o local onde deseja salvar o arquivo de backup");
    dialogo.NomePadrao = NomePadraoArquivoBackup();
    dialogo.DiretorioInicial = QDir::currentPath();
    dialogo.Filtro = Filtro;
    dialogo.ExtensaoPadrao = ExtensaoPadrao;
    QString arquivo;
    if (!GetFormulario().EscolherArquivoParaSalvar(dialogo, &arquivo))
        return false;
    FArquivoBackup = arquivo;

    // A file of another kind is never offered for overwriting (and so never
    // deleted): the extension check that follows refuses it first.
    if (!QFileInfo::exists(arquivo) || !TemExtensaoBackup(arquivo))
        return true;

    TLogger::GetInstance().Warn(QStringLiteral("Arquivo de backup com o nome [%1] já existe.").arg(arquivo));
    if (MyMessageDlg(QStringLiteral("Já existe um arquivo de backup com esse nome. Deseja sobrescrevê-lo?"),
                     TTipoMensagem::tmConfirmacao, TBotoesMensagem::bmSimNao, TBotaoPadrao::bpSegundo)
        == mrNo)
        return false;
    // The old backup is replaced only once the new one is complete (see
    // GravarArquivo): a failed backup must not leave the user with neither.
    TLogger::GetInstance().Info(QStringLiteral("Arquivo de backup será sobrescrito."));
    return true;
}

bool TProcessoBackup::ExecutarAntes()
{
    TLogger::GetInstance().Info(QStringLiteral("Iniciando backup..."));
    if (!ObterNomeArquivoBackup())
        return false;
    if (!ExtensaoArquivoEstaCorreta(FArquivoBackup))
        return false;
    GetFormulario().SetMensagem(QStringLiteral("Aguarde até que a Cópia de Segurança seja concluída..."));
    GetFormulario().SetProgresso(0);
    return true;
}

void TProcessoBackup::ExecutarOperacao()
{
    try {
        GravarArquivo();
    } catch (const std::exception &e) {
        const QString mensagem = MensagemDaExcecao(e);
        TLogger::GetInstance().Error(QStringLiteral("Falha ao realizar o backup. Mensagem de erro [%1].").arg(mensagem));
        RegistrarFalha(mensagem);
        MyMessageDlg(QStringLiteral("Falha ao realizar a cópia de segurança! ") + mensagem, TTipoMensagem::tmErro,
                     TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
    }
}

void TProcessoBackup::GravarArquivo()
{
    TLogger &log = TLogger::GetInstance();
    const TConfiguracao &config = getConfiguracao();
    const QString base = GetDiretorioBase();

    const QString pastaImagens = CaminhoAbsoluto(config.DirAvaliacao);
    QString prefixoImagens = CaminhoRelativo(base, pastaImagens);
    if (!prefixoImagens.isEmpty() && !prefixoImagens.endsWith(QLatin1Char('/')))
        prefixoImagens += QLatin1Char('/');
    const QString imagens = prefixoImagens + QStringLiteral("*.*");
    const QString bancoDeDados = CaminhoAbsoluto(config.DATFile);
    const QString entradaBanco = CaminhoRelativo(base, bancoDeDados);

    log.Info(QStringLiteral("Realizando o backup no arquivo: [%1].").arg(FArquivoBackup));
    // The archive is written under a hidden temporary name beside the chosen
    // one and takes its name only when complete; a failure removes it.
    QTemporaryFile temporario(QFileInfo(FArquivoBackup).absolutePath() + QStringLiteral("/.backup-XXXXXX.tmp"));
    if (!temporario.open())
        throw EAppAbstractException(QStringLiteral("Não foi possível criar o arquivo [%1].").arg(FArquivoBackup));
    const QString caminhoTemporario = temporario.fileName();
    temporario.close();
    QuaZip zip(caminhoTemporario);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdCreate))
        throw EAppAbstractException(QStringLiteral("Não foi possível criar o arquivo [%1].").arg(FArquivoBackup));

    log.Info(QStringLiteral("Utilizando o diretorio base: [%1].").arg(base));

    // Only the files directly inside the folder, hidden ones left out; the
    // backup file itself is skipped should it be written there.
    const QString proprioArquivo = CaminhoAbsoluto(FArquivoBackup);
    QFileInfoList arquivos;
    for (const QFileInfo &info : QDir(pastaImagens).entryInfoList(QDir::Files, QDir::Name))
        if (CaminhoAbsoluto(info.filePath()) != proprioArquivo)
            arquivos << info;

    int64_t total = QFileInfo(bancoDeDados).size();
    for (const QFileInfo &info : arquivos)
        total += info.size();
    TProgressoBytes progresso(total, [this](int p) { GetFormulario().SetProgresso(p); });

    log.Info(QStringLiteral("Adicionando arquivos: [%1].").arg(imagens));
    for (const QFileInfo &info : arquivos)
        adicionarArquivo(zip, prefixoImagens + info.fileName(), info.filePath(), progresso);

    log.Info(QStringLiteral("Adicionando arquivos: [%1].").arg(entradaBanco));
    adicionarArquivo(zip, entradaBanco, bancoDeDados, progresso);

    zip.close();
    if (zip.getZipError() != ZIP_OK)
        throw EAppAbstractException(
            QStringLiteral("Não foi possível gravar o arquivo [%1] (erro %2).").arg(FArquivoBackup, QString::number(zip.getZipError())));
    if (QFileInfo::exists(FArquivoBackup) && !QFile::remove(FArquivoBackup))
        throw EAppAbstractException(QStringLiteral("Não foi possível substituir o arquivo [%1].").arg(FArquivoBackup));
    if (!QFile::rename(caminhoTemporario, FArquivoBackup))
        throw EAppAbstractException(QStringLiteral("Não foi possível gravar o arquivo [%1].").arg(FArquivoBackup));
    temporario.setAutoRemove(false);

    log.Info(QStringLiteral("Backup concluido."));
    GetFormulario().ShowMessage(QStringLiteral("Processo de cópia de segurança finalizado!"));
}

void TProcessoBackup::ExecutarDepois()
{
    TLogger::GetInstance().Info(QStringLiteral("Backup finalizado."));
}
