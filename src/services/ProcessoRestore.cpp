#include "ProcessoRestore.h"

#include "services/ProcessoArquivos.h"

#include "core/Configuracao.h"
#include "core/Exceptions.h"
#include "core/General.h"
#include "core/Logger.h"
#include "persistence/DAOFacade.h"
#include "persistence/DBError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <vector>

namespace {

// The restored database must be one this program can open: once the swap is
// final the previous database is gone, so a file of a later schema version
// (or one that is not a database) fails the restore while the old data can
// still be put back.
void verificarBancoRestaurado(const QString &caminho)
{
    const QString conexao = QStringLiteral("verificacao-restore-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString erro;
    int versao = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexao);
        db.setDatabaseName(caminho);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            erro = db.lastError().text();
        } else {
            QSqlQuery query(db);
            if (!query.exec(QStringLiteral("SELECT MAX(NumVersao) FROM Versao")))
                erro = query.lastError().text();
            else if (query.next())
                versao = query.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(conexao);
    if (!erro.isEmpty())
        throw EDBError(QStringLiteral("O banco de dados do arquivo de backup não pode ser aberto. Mensagem [%1].").arg(erro));
    if (versao > TDAOFacade::VersaoBancoDeDados)
        throw EDBError(QStringLiteral("Versão [%1] incompatível com a versão necessária para esta versão [%2].")
                           .arg(versao)
                           .arg(TDAOFacade::VersaoBancoDeDados));
}

// Unix file types in the high half of an entry's external attributes.
constexpr quint32 kTipoMascara = 0170000;
constexpr quint32 kTipoArquivo = 0100000;
constexpr quint32 kTipoPasta = 0040000;
// Host system codes ("version made by", high byte).
constexpr int kHostMsDos = 0;
constexpr quint32 kAtributoDosPasta = 0x10;

bool existe(const QString &caminho)
{
    const QFileInfo info(caminho);
    return info.exists() || info.isSymLink();
}

QString semSeparadorFinal(QString caminho)
{
    while (caminho.size() > 1 && (caminho.endsWith(QLatin1Char('/')) || caminho.endsWith(QLatin1Char('\\'))))
        caminho.chop(1);
    return caminho;
}

struct REntrada
{
    QString Nome;
    QString Destino; // empty for the image folder's own entry, which only names the folder
    QDateTime DataHora;
    quint64 Tamanho = 0;
};

// Where an entry would be written. Only the configured database file and
// files directly inside the configured image folder may be; any other entry
// (a path that leads elsewhere, a link, a device or pipe) refuses the whole
// archive before anything is written.
REntrada validarEntrada(const QuaZipFileInfo64 &info, const QString &base, const QString &bancoDeDados,
                        const QString &pastaImagens)
{
    const auto invalida = [&info] {
        return EAppAbstractException(QStringLiteral("O arquivo de backup contém uma entrada inválida: [%1].").arg(info.name));
    };

    QString nome = info.name;
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (nome.isEmpty())
        throw invalida();

    const quint32 modo = info.externalAttr >> 16;
    const quint32 tipo = modo & kTipoMascara;
    const bool dos = (info.versionCreated >> 8) == kHostMsDos;
    const bool pasta = nome.endsWith(QLatin1Char('/')) || tipo == kTipoPasta || (dos && (info.externalAttr & kAtributoDosPasta));
    if (info.isSymbolicLink() || (tipo != 0 && tipo != kTipoArquivo && tipo != kTipoPasta))
        throw invalida();

    const QString destino = QDir::cleanPath(QDir::isAbsolutePath(nome) ? nome : base + QLatin1Char('/') + nome);
    REntrada entrada{info.name, destino, info.dateTime, info.uncompressedSize};
    if (pasta) {
        if (destino != pastaImagens)
            throw invalida();
        entrada.Destino.clear();
        return entrada;
    }
    const QFileInfo alvo(destino);
    if (destino == bancoDeDados || (alvo.path() == pastaImagens && !alvo.fileName().isEmpty()))
        return entrada;
    throw invalida();
}

void renomear(const QString &origem, const QString &destino, bool pasta)
{
    const QString mensagem = pasta ? QStringLiteral("Não foi possível renomear a pasta [%1] para [%2].")
                                   : QStringLiteral("Não foi possível renomear o arquivo [%1] para [%2].");
    // A leftover ".tmp" may be the only copy of earlier data: never replaced.
    if (existe(destino))
        throw EAppAbstractException(mensagem.arg(origem, destino) + QStringLiteral(" [%1] já existe.").arg(destino));
    const bool ok = pasta ? QDir().rename(origem, destino) : QFile::rename(origem, destino);
    if (!ok)
        throw EAppAbstractException(mensagem.arg(origem, destino));
}

} // namespace

bool TProcessoRestore::ObterNomeArquivoRestore()
{
    RDialogoArquivo dialogo;
    dialogo.Titulo = QStringLiteral("Escolha o arquivo de backup a ser restaurado");
    dialogo.DiretorioInicial = QDir::currentPath();
    dialogo.Filtro = Filtro;
    dialogo.ExtensaoPadrao = ExtensaoPadrao;
    QString arquivo;
    if (!GetFormulario().EscolherArquivoParaAbrir(dialogo, &arquivo))
        return false;
    FArquivoBackup = arquivo;
    return true;
}

void TProcessoRestore::Excluir(const QString &caminho)
{
    MoverParaLixeira(caminho);
}

bool TProcessoRestore::ExecutarAntes()
{
    TLogger::GetInstance().Info(QStringLiteral("Iniciando restore..."));
    if (!ObterNomeArquivoRestore())
        return false;
    if (!ExtensaoArquivoEstaCorreta(FArquivoBackup))
        return false;
    if (MyMessageDlg(QStringLiteral("Ao restaurar um arquivo de backup, suas correções atuais serão perdidas e sobrepostas "
                                    "pelas salvas nesse arquivo que você está recuperando.\r\rVocê confirma a restauração "
                                    "desse arquivo?"),
                     TTipoMensagem::tmConfirmacao, TBotoesMensagem::bmSimNao, TBotaoPadrao::bpSegundo)
        != mrYes)
        return false;
    GetFormulario().SetMensagem(QStringLiteral("Aguarde até que a Restauração seja concluída..."));
    GetFormulario().SetProgresso(0);
    return true;
}

void TProcessoRestore::ExecutarOperacao()
{
    TLogger &log = TLogger::GetInstance();
    const TConfiguracao &config = getConfiguracao();
    const QString bancoDeDados = config.DATFile;
    const QString bancoDeDadosTmp = bancoDeDados + QStringLiteral(".tmp");
    const QString imagens = config.DirAvaliacao;
    const QString pastaImagens = semSeparadorFinal(imagens);
    const QString imagensTmp = pastaImagens + QStringLiteral(".tmp");

    // Only what was renamed is put back: a rename that failed leaves the
    // data under its own name, and nothing of it may be removed.
    bool bancoRenomeado = false;
    bool pastaRenomeada = false;
    try {
        log.Info(QStringLiteral("Renomeando arquivo [%1] para [%2].").arg(bancoDeDados, bancoDeDadosTmp));
        renomear(bancoDeDados, bancoDeDadosTmp, false);
        bancoRenomeado = true;

        log.Info(QStringLiteral("Renomeando a pasta [%1] para [%2].").arg(imagens, imagensTmp));
        renomear(pastaImagens, imagensTmp, true);
        pastaRenomeada = true;

        Extrair(bancoDeDados, pastaImagens);
        verificarBancoRestaurado(bancoDeDados);
    } catch (const std::exception &e) {
        QString mensagem = MensagemDaExcecao(e);
        log.Error(QStringLiteral("Falha ao realizar o restore. Mensagem de erro [%1].").arg(mensagem));
        QStringList naoDevolvidos;
        if (pastaRenomeada) {
            log.Info(QStringLiteral("Excluindo pasta: [%1].").arg(imagens));
            Excluir(pastaImagens);
            log.Info(QStringLiteral("Renomeando a pasta [%1] para [%2].").arg(imagensTmp, imagens));
            if (existe(pastaImagens))
                QDir(pastaImagens).removeRecursively();
            if (!QDir().rename(imagensTmp, pastaImagens))
                naoDevolvidos << imagensTmp;
        }
        if (bancoRenomeado) {
            log.Info(QStringLiteral("Excluindo o arquivo: [%1].").arg(bancoDeDados));
            Excluir(bancoDeDados);
            log.Info(QStringLiteral("Renomeando o arquivo [%1] para [%2].").arg(bancoDeDadosTmp, bancoDeDados));
            if (existe(bancoDeDados))
                QFile::remove(bancoDeDados);
            if (!QFile::rename(bancoDeDadosTmp, bancoDeDados))
                naoDevolvidos << bancoDeDadosTmp;
        }
        if (!naoDevolvidos.isEmpty()) {
            const QString aviso = QStringLiteral("Os dados anteriores continuam em [%1].").arg(naoDevolvidos.join(QStringLiteral("], [")));
            log.Error(aviso);
            mensagem += QLatin1Char(' ') + aviso;
        }
        RegistrarFalha(mensagem);
        MyMessageDlg(QStringLiteral("Falha ao realizar a restauração da cópia de segurança! ") + mensagem, TTipoMensagem::tmErro,
                     TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
        return;
    }

    log.Info(QStringLiteral("Excluindo a pasta [%1].").arg(imagensTmp));
    Excluir(imagensTmp);
    log.Info(QStringLiteral("Excluindo o arquivo [%1].").arg(bancoDeDadosTmp));
    Excluir(bancoDeDadosTmp);
    log.Info(QStringLiteral("Processo de restore concluido."));
    GetFormulario().ShowMessage(QStringLiteral("Processo de restauração da cópia de segurança finalizado!"));
}

void TProcessoRestore::Extrair(const QString &bancoDeDados, const QString &pastaImagens)
{
    TLogger &log = TLogger::GetInstance();
    const QString base = QDir::cleanPath(CaminhoAbsoluto(GetDiretorioBase()));
    const QString bancoAbsoluto = CaminhoAbsoluto(bancoDeDados);
    const QString imagensAbsoluto = CaminhoAbsoluto(pastaImagens);

    log.Info(QStringLiteral("Realizando o restore do arquivo: [%1].").arg(FArquivoBackup));
    log.Info(QStringLiteral("Utilizando o diretorio base: [%1].").arg(base));
    QuaZip zip(FArquivoBackup);
    if (!zip.open(QuaZip::mdUnzip))
        throw EAppAbstractException(
            QStringLiteral("Não foi possível abrir o arquivo de backup [%1]: o arquivo está danificado ou não é um arquivo ZIP.")
                .arg(FArquivoBackup));

    // Every entry is checked before the first one is written.
    std::vector<REntrada> entradas;
    bool temBanco = false;
    quint64 total = 0;
    QuaZipFileInfo64 info;
    for (bool mais = zip.goToFirstFile(); mais; mais = zip.goToNextFile()) {
        if (!zip.getCurrentFileInfo(&info))
            throw EAppAbstractException(QStringLiteral("O arquivo de backup [%1] está danificado.").arg(FArquivoBackup));
        entradas.push_back(validarEntrada(info, base, bancoAbsoluto, imagensAbsoluto));
        temBanco = temBanco || entradas.back().Destino == bancoAbsoluto;
        total += entradas.back().Tamanho;
    }
    if (zip.getZipError() != UNZ_OK)
        throw EAppAbstractException(QStringLiteral("O arquivo de backup [%1] está danificado.").arg(FArquivoBackup));
    // Without its database an archive would leave the program with none.
    if (!temBanco)
        throw EAppAbstractException(
            QStringLiteral("O arquivo de backup [%1] não contém o banco de dados [%2].").arg(FArquivoBackup, bancoDeDados));

    log.Info(QStringLiteral("Extraindo os arquivos..."));
    if (!QDir().mkpath(imagensAbsoluto))
        throw EAppAbstractException(QStringLiteral("Não foi possível criar a pasta [%1].").arg(imagensAbsoluto));

    TProgressoBytes progresso(static_cast<int64_t>(total), [this](int p) { GetFormulario().SetProgresso(p); });
    size_t indice = 0;
    for (bool mais = zip.goToFirstFile(); mais; mais = zip.goToNextFile(), ++indice) {
        const REntrada &entrada = entradas.at(indice);
        if (entrada.Destino.isEmpty())
            continue;
        const auto danificada = [&entrada](int erro) {
            return EAppAbstractException(QStringLiteral("Não foi possível extrair [%1] do arquivo de backup: dados danificados (erro %2).")
                                             .arg(entrada.Nome, QString::number(erro)));
        };

        QuaZipFile origem(&zip);
        if (!origem.open(QIODevice::ReadOnly))
            throw danificada(origem.getZipError());
        QFile destino(entrada.Destino);
        if (!destino.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EAppAbstractException(
                QStringLiteral("Não foi possível criar o arquivo [%1]: %2").arg(entrada.Destino, destino.errorString()));
        const int64_t copiados = CopiarDados(origem, entrada.Nome, destino, entrada.Destino, progresso);
        origem.close();
        // The CRC is checked when the entry is closed.
        if (origem.getZipError() != UNZ_OK)
            throw danificada(origem.getZipError());
        if (static_cast<quint64>(copiados) != entrada.Tamanho)
            throw danificada(UNZ_BADZIPFILE);
        if (entrada.DataHora.isValid())
            destino.setFileTime(entrada.DataHora, QFileDevice::FileModificationTime);
        destino.close();
        if (destino.error() != QFileDevice::NoError)
            throw EAppAbstractException(
                QStringLiteral("Erro ao gravar [%1]: %2").arg(entrada.Destino, destino.errorString()));
    }
    if (zip.getZipError() != UNZ_OK)
        throw EAppAbstractException(QStringLiteral("O arquivo de backup [%1] está danificado.").arg(FArquivoBackup));
    zip.close();
}

void TProcessoRestore::ExecutarDepois()
{
    TLogger::GetInstance().Info(QStringLiteral("Restore finalizado."));
}
