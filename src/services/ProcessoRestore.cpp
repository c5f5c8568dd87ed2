#include "ProcessoRestore.h"

#include "services/ProcessoArquivos.h"
#include "services/TransferenciaServidor.h"

#include "core/Configuracao.h"
#include "core/Exceptions.h"
#include "core/General.h"
#include "core/Logger.h"
#include "core/TravaInstalacao.h"
#include "imagem/LeitorImagemFolha.h"
#include "persistence/DAOFacade.h"
#include "persistence/DBError.h"
#include "persistence/DiarioRestauracao.h"
#include "persistence/VerificacaoBanco.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/unzip.h>

#include <vector>

namespace {

// Unix file types in the high half of an entry's external attributes.
constexpr quint32 kTipoMascara = 0170000;
constexpr quint32 kTipoArquivo = 0100000;
constexpr quint32 kTipoPasta = 0040000;
// Host system codes ("version made by", high byte).
constexpr int kHostMsDos = 0;
constexpr quint32 kAtributoDosPasta = 0x10;

// Code page 437, the characters of bytes 0x80 to 0xFF: ZIP's own encoding
// of names whose UTF-8 flag is clear.
constexpr char16_t kCp437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// General purpose flag bit 11: the name and comment are UTF-8.
constexpr unsigned long kFlagUtf8 = 0x800;

// The current entry's name as ZIP defines it: UTF-8 when the entry says so,
// code page 437 otherwise (whatever the locale of this machine).
QString nomeDaEntradaAtual(QuaZip &zip, const QString &nomeQuaZip)
{
    unz_file_info64 info;
    QByteArray nome(65536, '\0');
    if (unzGetCurrentFileInfo64(zip.getUnzFile(), &info, nome.data(), static_cast<uLong>(nome.size()), nullptr, 0, nullptr, 0)
        != UNZ_OK)
        return nomeQuaZip;
    nome.truncate(static_cast<qsizetype>(qMin<uLong>(info.size_filename, static_cast<uLong>(nome.size()))));
    if (info.flag & kFlagUtf8)
        return QString::fromUtf8(nome);
    QString texto;
    texto.reserve(nome.size());
    for (const char c : std::as_const(nome)) {
        const auto b = static_cast<unsigned char>(c);
        texto += b < 0x80 ? QChar(b) : QChar(kCp437[b - 0x80]);
    }
    return texto;
}

// A name with its control characters shown as \xNN, for messages.
QString NomeVisivel(const QString &nome)
{
    QString visivel;
    for (const QChar c : nome) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            visivel += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            visivel += c;
    }
    return visivel;
}

// The current entry's name as its local header writes it, read from the
// archive's bytes: the extraction trusts the central directory, so the two
// must agree. Empty when the header cannot be read.
QByteArray NomeNoCabecalhoLocal(QuaZip &zip, QFile &arquivo, quint64 tamanhoNome)
{
    if (unzOpenCurrentFile(zip.getUnzFile()) != UNZ_OK)
        return {};
    const qint64 dados = static_cast<qint64>(unzGetCurrentFileZStreamPos64(zip.getUnzFile()));
    const int extra = unzGetLocalExtrafield(zip.getUnzFile(), nullptr, 0);
    unzCloseCurrentFile(zip.getUnzFile());
    const qint64 inicio = dados - extra - static_cast<qint64>(tamanhoNome) - 30;
    if (extra < 0 || inicio < 0 || !arquivo.seek(inicio))
        return {};
    const QByteArray cabecalho = arquivo.read(30 + static_cast<qint64>(tamanhoNome));
    if (cabecalho.size() != 30 + static_cast<qint64>(tamanhoNome) || !cabecalho.startsWith(QByteArray("PK\x03\x04", 4)))
        return {};
    return cabecalho.mid(30);
}

// The current entry's name bytes as the central directory writes them.
QByteArray NomeNoDiretorioCentral(QuaZip &zip)
{
    unz_file_info64 info;
    QByteArray nome(65536, '\0');
    if (unzGetCurrentFileInfo64(zip.getUnzFile(), &info, nome.data(), static_cast<uLong>(nome.size()), nullptr, 0, nullptr, 0)
        != UNZ_OK)
        return {};
    nome.truncate(static_cast<qsizetype>(qMin<uLong>(info.size_filename, static_cast<uLong>(nome.size()))));
    return nome;
}

// The image files the sheets of a database name, read through a connection
// of its own.
QSet<QString> ImagensCitadas(const QString &banco)
{
    QSet<QString> nomes;
    const QString conexao = QStringLiteral("Dorv.Restauracao.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexao);
        db.setDatabaseName(banco);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT NomeArquivo FROM FolhaDeTeste;")))
                while (q.next())
                    nomes.insert(q.value(0).toString());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(conexao);
    return nomes;
}

// Loose files of the image folder an archive may carry beside what its
// database explains (the sheets and their side files).
constexpr int kEntradasSoltasAceitas = 100;

struct REntrada
{
    QString Nome;
    QString Destino; // empty for the image folder's own entry, which only names the folder
    QString Provisorio; // where it is extracted first, beside the data
    QDateTime DataHora;
    quint64 Tamanho = 0;
};

// Where an entry would be written. Only the configured database file and
// files directly inside the configured image folder may be; any other entry
// (a path that leads elsewhere, a link, a device or pipe) refuses the whole
// archive before anything is written.
REntrada validarEntrada(const QuaZipFileInfo64 &info, const QString &nomeEntrada, const QString &base,
                        const QString &bancoDeDados, const QString &pastaImagens)
{
    const auto invalida = [&nomeEntrada] {
        return EAppAbstractException(QStringLiteral("O arquivo de backup contém uma entrada inválida: [%1].").arg(nomeEntrada));
    };

    QString nome = nomeEntrada;
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (nome.isEmpty())
        throw invalida();
    // Control characters are no part of a name this program writes: a
    // damaged name would put a sheet where its database does not look.
    for (const QChar c : nome)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            throw EAppAbstractException(QStringLiteral("O arquivo de backup contém uma entrada com caracteres de controle no nome: [%1].")
                                            .arg(NomeVisivel(nomeEntrada)));

    const quint32 modo = info.externalAttr >> 16;
    const quint32 tipo = modo & kTipoMascara;
    const bool dos = (info.versionCreated >> 8) == kHostMsDos;
    const bool pasta = nome.endsWith(QLatin1Char('/')) || tipo == kTipoPasta || (dos && (info.externalAttr & kAtributoDosPasta));
    if (info.isSymbolicLink() || (tipo != 0 && tipo != kTipoArquivo && tipo != kTipoPasta))
        throw invalida();

    const QString destino = QDir::cleanPath(QDir::isAbsolutePath(nome) ? nome : base + QLatin1Char('/') + nome);
    REntrada entrada{nomeEntrada, destino, QString(), info.dateTime, info.uncompressedSize};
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

QString TProcessoRestore::Excluir(const QString &caminho)
{
    QString naLixeira;
    MoverParaLixeira(caminho, &naLixeira);
    return naLixeira;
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

namespace {

QString megabytes(quint64 bytes)
{
    return QString::number((bytes + 1024 * 1024 - 1) / (1024 * 1024));
}

// What a restore refused to take over says when the installation is busy.
QString mensagemInstalacaoOcupada(const QString &dono)
{
    if (dono == TTravaInstalacao::NomeDorvCli)
        return QStringLiteral("Outra restauração de cópia de segurança está em andamento nesta instalação.");
    return QStringLiteral("O programa Dorv está aberto nesta instalação. Feche-o antes de restaurar uma cópia de segurança.");
}

} // namespace

QString TProcessoRestore::MensagemInstalacaoOcupada(const QString &dono)
{
    return mensagemInstalacaoOcupada(dono);
}

void TProcessoRestore::RestaurarNoServidor(const TConfiguracaoBanco &servidor)
{
    TLogger &log = TLogger::GetInstance();
    const TConfiguracao &config = getConfiguracao();
    // The archive's entries are named after DATFile and DirAvaliacao, as on a
    // single computer; they are extracted into a folder of their own, checked
    // as for a file, and sent to the server in one transaction.
    QTemporaryDir pasta;
    TransferenciaServidor::RResultado enviado;
    try {
        if (config.DATFile.isEmpty())
            throw EAppAbstractException(QStringLiteral("Informe DATFile no Dorv.ini: é o nome do banco de dados na cópia de segurança."));
        if (!pasta.isValid())
            throw EAppAbstractException(QStringLiteral("Não foi possível criar uma pasta temporária para a restauração."));
        RArquivosRestauracao arquivos = RArquivosRestauracao::Para(config.DATFile, config.DirAvaliacao);
        arquivos.BancoNovo = pasta.filePath(QStringLiteral("banco.dat"));
        arquivos.ImagensNovo = pasta.filePath(QStringLiteral("imagens"));
        Extrair(arquivos);
        if (!FImagensAusentes.isEmpty()
            && MyMessageDlg(QStringLiteral("O arquivo de backup não contém %1 imagem(ns) de folha que o seu banco de dados cita:\r%2\r\r"
                                           "Restaurar assim mesmo? As folhas sem imagem precisarão ser digitalizadas de novo.")
                                .arg(FImagensAusentes.size())
                                .arg(FImagensAusentes.join(QLatin1Char('\r'))),
                            TTipoMensagem::tmConfirmacao, TBotoesMensagem::bmSimNao, TBotaoPadrao::bpSegundo)
                   != mrYes)
            throw EAppAbstractException(QStringLiteral("O arquivo de backup não contém %1 imagem(ns) de folha que o seu banco de dados "
                                                       "cita; nada foi restaurado.")
                                            .arg(FImagensAusentes.size()));
        enviado = TransferenciaServidor::Enviar(arquivos.BancoNovo, arquivos.ImagensNovo, servidor, true);
    } catch (const std::exception &e) {
        const QString mensagem = MensagemDaExcecao(e);
        log.Error(QStringLiteral("Falha ao realizar o restore. Mensagem de erro [%1].").arg(mensagem));
        RegistrarFalha(mensagem);
        MyMessageDlg(QStringLiteral("Falha ao realizar a restauração da cópia de segurança! ") + mensagem, TTipoMensagem::tmErro,
                     TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
        return;
    }
    log.Info(QStringLiteral("Processo de restore concluido no %1.").arg(servidor.Descricao()));
    const QString mensagem = QStringLiteral("Processo de restauração da cópia de segurança finalizado! %1 avaliando(s) e %2 imagem(ns) "
                                            "gravados no %3.")
                                 .arg(enviado.Candidatos)
                                 .arg(enviado.Imagens)
                                 .arg(servidor.Descricao());
    QStringList itens = FImagensAusentes;
    itens << FImagensDanificadas;
    if (itens.isEmpty()) {
        GetFormulario().ShowMessage(mensagem);
        return;
    }
    for (const QString &item : std::as_const(itens))
        log.Warn(QStringLiteral("Restauração incompleta: %1").arg(item));
    RegistrarIncompleto();
    GetFormulario().MostrarAviso(mensagem + QStringLiteral("\r\rA restauração ficou incompleta: %1 imagem(ns) de folha faltam ou "
                                                           "estão danificadas e precisarão ser digitalizadas de novo:")
                                                .arg(itens.size()),
                                 itens);
}

void TProcessoRestore::ExecutarOperacao()
{
    TLogger &log = TLogger::GetInstance();
    const TConfiguracao &config = getConfiguracao();
    // On a server the installation's files are not replaced: the archive's
    // data goes into the server's database, which must be empty.
    const TConfiguracaoBanco servidor = TConfiguracaoBanco::Ler(GetIniFileName());
    if (servidor.EhServidor()) {
        RestaurarNoServidor(servidor);
        return;
    }
    RArquivosRestauracao arquivos = RArquivosRestauracao::Para(config.DATFile, config.DirAvaliacao);

    // The data is replaced only by a process that has the installation to
    // itself (the desktop program holds it while it runs).
    TTravaInstalacao trava(TTravaInstalacao::ChaveParaBanco(arquivos.Banco));
    bool trocaIniciada = false;
    std::vector<RDadoAnterior> anteriores;
    try {
        if (!TTravaInstalacao::MantidaNesteProcesso(trava.GetChave()) && !trava.Adquirir())
            throw EAppAbstractException(trava.Erro().isEmpty() ? mensagemInstalacaoOcupada(trava.Dono()) : trava.Erro());
        // What an earlier interrupted restore left is put in order first.
        TDiarioRestauracao::Recuperar(arquivos.Banco, arquivos.Imagens);
        // A ".tmp" still there now is no leftover of ours and may be the
        // only copy of earlier data: it is never replaced.
        if (CaminhoExiste(arquivos.BancoAnterior))
            throw EAppAbstractException(QStringLiteral("Não foi possível renomear o arquivo [%1] para [%2]. [%2] já existe.")
                                            .arg(arquivos.Banco, arquivos.BancoAnterior));
        if (CaminhoExiste(arquivos.ImagensAnterior))
            throw EAppAbstractException(QStringLiteral("Não foi possível renomear a pasta [%1] para [%2]. [%2] já existe.")
                                            .arg(arquivos.Imagens, arquivos.ImagensAnterior));

        Extrair(arquivos);
        // Sheets named but missing: refused unless the user takes the rest.
        if (!FImagensAusentes.isEmpty()
            && MyMessageDlg(QStringLiteral("O arquivo de backup não contém %1 imagem(ns) de folha que o seu banco de dados cita:\r%2\r\r"
                                           "Restaurar assim mesmo? As folhas sem imagem precisarão ser digitalizadas de novo.")
                                .arg(FImagensAusentes.size())
                                .arg(FImagensAusentes.join(QLatin1Char('\r'))),
                            TTipoMensagem::tmConfirmacao, TBotoesMensagem::bmSimNao, TBotaoPadrao::bpSegundo)
                   != mrYes)
            throw EAppAbstractException(QStringLiteral("O arquivo de backup não contém %1 imagem(ns) de folha que o seu banco de dados "
                                                       "cita; nada foi restaurado.")
                                            .arg(FImagensAusentes.size()));
        PassoDaRestauracao(4);

        // From here on the journal tells the next start how to finish.
        arquivos.BancoExistia = CaminhoExiste(arquivos.Banco);
        arquivos.ImagensExistiam = CaminhoExiste(arquivos.Imagens);
        TDiarioRestauracao::Gravar(arquivos);
        trocaIniciada = true;
        PassoDaRestauracao(5);
        // The swap's points continue the restore's steps: 6 to 9, then 10
        // once the previous data is let go.
        anteriores = TDiarioRestauracao::ConcluirTroca(
            arquivos, [this](const QString &caminho) { return Excluir(caminho); },
            [](int ponto) {
                if (ponto <= 4)
                    PassoDaRestauracao(5 + ponto);
                else if (ponto == 6)
                    PassoDaRestauracao(10);
            });
    } catch (const std::exception &e) {
        QString mensagem = MensagemDaExcecao(e);
        log.Error(QStringLiteral("Falha ao realizar o restore. Mensagem de erro [%1].").arg(mensagem));
        try {
            if (trocaIniciada) {
                TDiarioRestauracao::DesfazerTroca(arquivos);
            } else {
                for (const auto &[caminho, pasta] : {std::pair{arquivos.ImagensNovo, true}, std::pair{arquivos.BancoNovo, false}}) {
                    if (!CaminhoExiste(caminho))
                        continue;
                    log.Info(pasta ? QStringLiteral("Excluindo pasta: [%1].").arg(caminho)
                                   : QStringLiteral("Excluindo o arquivo: [%1].").arg(caminho));
                    if (pasta)
                        QDir(caminho).removeRecursively();
                    else
                        QFile::remove(caminho);
                }
            }
        } catch (const std::exception &e2) {
            // The journal stays: the next start finishes the work.
            const QString aviso = QStringLiteral("Os dados anteriores continuam em [%1], [%2]: %3")
                                      .arg(arquivos.BancoAnterior, arquivos.ImagensAnterior, MensagemDaExcecao(e2));
            log.Error(aviso);
            mensagem += QLatin1Char(' ') + aviso;
        }
        RegistrarFalha(mensagem);
        MyMessageDlg(QStringLiteral("Falha ao realizar a restauração da cópia de segurança! ") + mensagem, TTipoMensagem::tmErro,
                     TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
        return;
    }

    log.Info(QStringLiteral("Processo de restore concluido."));
    // Where the replaced data went, so that it can be fetched back.
    const QStringList destino = TDiarioRestauracao::DescreverAnteriores(anteriores);
    for (const QString &linha : destino)
        log.Info(linha);
    QString mensagem = QStringLiteral("Processo de restauração da cópia de segurança finalizado!");
    if (!destino.isEmpty())
        mensagem += QStringLiteral("\r\r") + destino.join(QLatin1Char('\r'));
    // The rest of the data was worth having; what is missing or damaged is
    // named, in the log too.
    if (FImagensAusentes.isEmpty() && FImagensDanificadas.isEmpty()) {
        GetFormulario().ShowMessage(mensagem);
        return;
    }
    QStringList itens;
    for (const QString &ausente : std::as_const(FImagensAusentes))
        itens << ausente;
    for (const QString &danificada : std::as_const(FImagensDanificadas))
        itens << danificada;
    for (const QString &item : std::as_const(itens))
        log.Warn(QStringLiteral("Restauração incompleta: %1").arg(item));
    RegistrarIncompleto();
    GetFormulario().MostrarAviso(mensagem + QStringLiteral("\r\rA restauração ficou incompleta: %1 imagem(ns) de folha faltam ou "
                                                           "estão danificadas e precisarão ser digitalizadas de novo:")
                                                .arg(itens.size()),
                                 itens);
}

void TProcessoRestore::Extrair(const RArquivosRestauracao &arquivos)
{
    TLogger &log = TLogger::GetInstance();
    const QString base = QDir::cleanPath(CaminhoAbsoluto(GetDiretorioBase()));
    FImagensAusentes.clear();
    FImagensDanificadas.clear();

    log.Info(QStringLiteral("Realizando o restore do arquivo: [%1].").arg(FArquivoBackup));
    log.Info(QStringLiteral("Utilizando o diretorio base: [%1].").arg(base));
    QuaZip zip(FArquivoBackup);
    QFile bruto(FArquivoBackup);
    if (!zip.open(QuaZip::mdUnzip) || !bruto.open(QIODevice::ReadOnly))
        throw EAppAbstractException(
            QStringLiteral("Não foi possível abrir o arquivo de backup [%1]: o arquivo está danificado ou não é um arquivo ZIP.")
                .arg(FArquivoBackup));

    // Every entry is checked before the first one is written.
    std::vector<REntrada> entradas;
    QMap<QString, QString> destinos; // where each file goes, and the entry that goes there
    size_t indiceBanco = 0;
    bool temBanco = false;
    quint64 bytesBanco = 0;
    quint64 bytesImagens = 0;
    QuaZipFileInfo64 info;
    for (bool mais = zip.goToFirstFile(); mais; mais = zip.goToNextFile()) {
        if (!zip.getCurrentFileInfo(&info))
            throw EAppAbstractException(QStringLiteral("O arquivo de backup [%1] está danificado.").arg(FArquivoBackup));
        REntrada entrada = validarEntrada(info, nomeDaEntradaAtual(zip, info.name), base, arquivos.Banco, arquivos.Imagens);
        if (!entrada.Destino.isEmpty()) {
            // Two entries for one file would leave only the last one: a
            // sheet image lost without a word.
            const QString chave = entrada.Destino.normalized(QString::NormalizationForm_C);
            if (destinos.contains(chave))
                throw EAppAbstractException(QStringLiteral("O arquivo de backup contém duas entradas para o mesmo arquivo: [%1] e [%2].")
                                                .arg(destinos.value(chave), entrada.Nome));
            destinos.insert(chave, entrada.Nome);
            const bool banco = entrada.Destino == arquivos.Banco;
            if (banco) {
                temBanco = true;
                indiceBanco = entradas.size();
                bytesBanco += entrada.Tamanho;
            } else {
                bytesImagens += entrada.Tamanho;
            }
            entrada.Provisorio = banco ? arquivos.BancoNovo : arquivos.ImagensNovo + QLatin1Char('/') + QFileInfo(entrada.Destino).fileName();
        }
        entradas.push_back(entrada);
    }
    if (zip.getZipError() != UNZ_OK)
        throw EAppAbstractException(QStringLiteral("O arquivo de backup [%1] está danificado.").arg(FArquivoBackup));
    // Without its database an archive would leave the program with none.
    if (!temBanco)
        throw EAppAbstractException(
            QStringLiteral("O arquivo de backup [%1] não contém o banco de dados [%2].").arg(FArquivoBackup, arquivos.Banco));

    // The restored data is written beside the current one, which stays
    // until the swap: both must fit. One look at each disk.
    QMap<QString, quint64> porVolume;
    porVolume[QStorageInfo(QFileInfo(arquivos.Banco).absolutePath()).rootPath()] += bytesBanco;
    porVolume[QStorageInfo(QFileInfo(arquivos.Imagens).absolutePath()).rootPath()] += bytesImagens;
    for (auto it = porVolume.cbegin(); it != porVolume.cend(); ++it) {
        const QStorageInfo volume(it.key());
        const qint64 livre = volume.bytesAvailable();
        if (volume.isValid() && livre >= 0 && it.value() > static_cast<quint64>(livre))
            throw EAppAbstractException(QStringLiteral("Não há espaço livre suficiente em disco para restaurar a cópia de segurança: "
                                                       "são necessários %1 MB em [%2], onde há %3 MB livres.")
                                            .arg(megabytes(it.value()), it.key(), megabytes(static_cast<quint64>(livre))));
    }
    PassoDaRestauracao(1);

    log.Info(QStringLiteral("Extraindo os arquivos..."));
    if (!QDir().mkpath(arquivos.ImagensNovo) || !QDir().mkpath(QFileInfo(arquivos.BancoNovo).absolutePath()))
        throw EAppAbstractException(QStringLiteral("Não foi possível criar a pasta [%1].").arg(arquivos.ImagensNovo));

    TProgressoBytes progresso(static_cast<int64_t>(bytesBanco + bytesImagens), [this](int p) { GetFormulario().SetProgresso(p); });
    // Entries are reached in the central directory's order, as listed.
    size_t atual = 0;
    bool posicionado = false;
    const auto posicionar = [&](size_t indice) {
        if (!posicionado || atual > indice) {
            if (!zip.goToFirstFile())
                return false;
            atual = 0;
            posicionado = true;
        }
        while (atual < indice) {
            if (!zip.goToNextFile())
                return false;
            ++atual;
        }
        return true;
    };
    const auto extrair = [&](size_t indice) {
        const REntrada &entrada = entradas.at(indice);
        const auto danificada = [&entrada](int erro) {
            return EAppAbstractException(QStringLiteral("Não foi possível extrair [%1] do arquivo de backup: dados danificados (erro %2).")
                                             .arg(entrada.Nome, QString::number(erro)));
        };
        if (!posicionar(indice))
            throw danificada(zip.getZipError());
        // The name the extraction trusts is the central directory's; the
        // local header must say the same.
        const QByteArray central = NomeNoDiretorioCentral(zip);
        const QByteArray local = NomeNoCabecalhoLocal(zip, bruto, static_cast<quint64>(central.size()));
        if (central.isEmpty() || local != central)
            throw EAppAbstractException(QStringLiteral("O arquivo de backup está danificado: a entrada [%1] tem outro nome no seu "
                                                       "cabeçalho local ([%2]).")
                                            .arg(NomeVisivel(entrada.Nome), NomeVisivel(QString::fromUtf8(local))));

        QuaZipFile origem(&zip);
        if (!origem.open(QIODevice::ReadOnly))
            throw danificada(origem.getZipError());
        QFile destino(entrada.Provisorio);
        // A file already there means two entries met in one name (a disk
        // that ignores letter case): refused like any other duplicate.
        if (!destino.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (CaminhoExiste(entrada.Provisorio))
                throw EAppAbstractException(
                    QStringLiteral("O arquivo de backup contém duas entradas para o mesmo arquivo: [%1].").arg(entrada.Nome));
            throw EAppAbstractException(
                QStringLiteral("Não foi possível criar o arquivo [%1]: %2").arg(entrada.Provisorio, destino.errorString()));
        }
        // No entry grows past the size its archive declares.
        const int64_t copiados = CopiarDados(origem, entrada.Nome, destino, entrada.Provisorio, progresso,
                                             static_cast<int64_t>(entrada.Tamanho));
        origem.close();
        // The CRC is checked when the entry is closed.
        if (origem.getZipError() != UNZ_OK)
            throw danificada(origem.getZipError());
        if (static_cast<quint64>(copiados) != entrada.Tamanho)
            throw danificada(UNZ_BADZIPFILE);
        SincronizarArquivo(destino);
        if (entrada.DataHora.isValid())
            destino.setFileTime(entrada.DataHora, QFileDevice::FileModificationTime);
        destino.close();
        if (destino.error() != QFileDevice::NoError)
            throw EAppAbstractException(
                QStringLiteral("Erro ao gravar [%1]: %2").arg(entrada.Provisorio, destino.errorString()));
    };

    // The database first: it says what else the archive may hold.
    extrair(indiceBanco);
    PassoDaRestauracao(2);
    VerificarBancoDeDados(arquivos.BancoNovo, QStringLiteral("O banco de dados do arquivo de backup"));
    const QSet<QString> nomeadas = ImagensCitadas(arquivos.BancoNovo);
    QSet<QString> basesCitadas;
    for (const QString &nome : nomeadas)
        basesCitadas.insert(QFileInfo(nome).completeBaseName());
    int soltas = 0;
    for (const REntrada &entrada : entradas) {
        if (entrada.Destino.isEmpty() || entrada.Destino == arquivos.Banco)
            continue;
        const QFileInfo arquivo(entrada.Destino);
        if (!nomeadas.contains(arquivo.fileName()) && !basesCitadas.contains(arquivo.completeBaseName()))
            ++soltas;
    }
    // An archive of many entries nothing explains is refused before they
    // are written (each costs time and space for nothing).
    if (soltas > kEntradasSoltasAceitas)
        throw EAppAbstractException(QStringLiteral("O arquivo de backup [%1] tem %2 entradas que o seu banco de dados não explica "
                                                   "(nenhuma folha as cita); uma cópia de segurança do Dorv tem no máximo %3. O "
                                                   "arquivo está danificado ou não é uma cópia de segurança do Dorv.")
                                        .arg(FArquivoBackup)
                                        .arg(soltas)
                                        .arg(kEntradasSoltasAceitas));

    for (size_t indice = 0; indice < entradas.size(); ++indice)
        if (indice != indiceBanco && !entradas[indice].Destino.isEmpty())
            extrair(indice);
    if (zip.getZipError() != UNZ_OK)
        throw EAppAbstractException(QStringLiteral("O arquivo de backup [%1] está danificado.").arg(FArquivoBackup));
    zip.close();
    SincronizarPasta(arquivos.ImagensNovo);
    SincronizarPasta(QFileInfo(arquivos.BancoNovo).absolutePath());

    // Every sheet the database names, there and readable.
    for (const QString &nome : nomeadas) {
        const QString caminho = arquivos.ImagensNovo + QLatin1Char('/') + nome;
        if (nome.isEmpty())
            continue;
        if (!QFileInfo::exists(caminho)) {
            FImagensAusentes << QStringLiteral("[%1] falta no arquivo de backup.").arg(nome);
            continue;
        }
        const RImagemFolhaLida lida = LeitorImagemFolha::LerArquivo(caminho, LeitorImagemFolha::ROpcoes{QSize(64, 64)});
        if (!lida.Valida())
            FImagensDanificadas << QStringLiteral("[%1]: %2").arg(nome, QString(lida.Erro).replace(caminho, nome));
    }
    std::sort(FImagensAusentes.begin(), FImagensAusentes.end());
    std::sort(FImagensDanificadas.begin(), FImagensDanificadas.end());
    PassoDaRestauracao(3);
}

void TProcessoRestore::ExecutarDepois()
{
    TLogger::GetInstance().Info(QStringLiteral("Restore finalizado."));
}
