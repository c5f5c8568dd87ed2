/*
 * Copies an installation's data between a SQLite file and a server database, in either direction,
 * and carries the sheet images between the image folder and the server's image store. Both
 * directions copy the tables in the order of kTabelas through CopiarTabela, which holds a whole
 * table in memory and inserts each row with its own ID. Enviar runs everything in one transaction
 * of the server, under an advisory lock, and creates the schema in that transaction. Trazer reads
 * the server in one read-only transaction and writes the file's rows in a transaction of their own
 * before fetching the images. Every query failure goes through Falhar, which logs the engine's
 * error and raises EDBError.
 */
#include "TransferenciaServidor.h"

#include "core/Exceptions.h"
#include "core/Logger.h"
#include "persistence/DAOConnection.h"
#include "persistence/DAOFacade.h"
#include "persistence/DBError.h"
#include "persistence/ImagensNoServidor.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <vector>

namespace TransferenciaServidor {

namespace {

// The data tables, parents before children.
const char *const kTabelas[] = {"Grupo", "Candidato", "Avaliacao", "FolhaDeTeste", "Interpretacao", "Teste", "ElementoGrafico",
                                "PoliLinhaPonto"};

// Any number the other programs on a server are unlikely to take; not the
// schema's own.
constexpr qint64 kTravaDaTransferencia = 0x446f7277;

// The engine's error is logged on the connection that failed, then raised as EDBError with the
// engine's text in brackets, e.g. "Erro ao ler a tabela Grupo do [descrição]. [texto do motor]".
[[noreturn]] void Falhar(TDAOConnection &conexao, const QSqlQuery &consulta, const QString &mensagem)
{
    conexao.RegistrarErroDoMotor(consulta.lastError());
    throw EDBError(QStringLiteral("%1. [%2]").arg(mensagem, TDAOConnection::TextoDoMotor(consulta.lastError())));
}

// Empties the data tables the schema's creation filled with its
// demonstration rows: the copy brings its own.
void Esvaziar(TDAOConnection &conexao)
{
    // The walk is backwards, so each table is emptied after the ones that point to it
    // (PoliLinhaPonto first, Grupo last).
    for (auto it = std::rbegin(kTabelas); it != std::rend(kTabelas); ++it)
        conexao.ExecSQL(QStringLiteral("DELETE FROM %1;").arg(QLatin1String(*it)),
                        QStringLiteral("Erro ao esvaziar a tabela %1").arg(QLatin1String(*it)));
}

// Copies every row of a table with its own ID. Groups go parents first,
// whatever their IDs, since the server checks each row's parent at once.
int CopiarTabela(TDAOConnection &de, TDAOConnection &para, const QString &tabela)
{
    // Every row is read into memory before anything is written, and finish releases the read
    // before the inserts start.
    QSqlQuery ler(de.Database());
    ler.setForwardOnly(true);
    if (!ler.exec(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(tabela)))
        Falhar(de, ler, QStringLiteral("Erro ao ler a tabela %1 do %2").arg(tabela, de.Descricao()));
    std::vector<QSqlRecord> linhas;
    while (ler.next())
        linhas.push_back(ler.record());
    ler.finish();
    // An empty table returns before the insert is prepared, because the column list is taken from
    // the first row.
    if (linhas.empty())
        return 0;

    // Repeated passes over the rows not yet placed; a row is placed when its parent is null,
    // already placed, or the row itself. Example with IDs 1 (parent 3), 2 (no parent), 3 (parent
    // 2): the first pass places 2 and then 3, the second pass places 1, giving 2, 3, 1.
    if (tabela == QLatin1String("Grupo")) {
        std::vector<QSqlRecord> ordenadas;
        QSet<qint64> copiados;
        while (!linhas.empty()) {
            std::vector<QSqlRecord> restantes;
            for (QSqlRecord &linha : linhas) {
                const QVariant pai = linha.value(QStringLiteral("GrupoPai"));
                if (pai.isNull() || copiados.contains(pai.toLongLong()) || pai.toLongLong() == linha.value(QStringLiteral("ID")).toLongLong()) {
                    copiados.insert(linha.value(QStringLiteral("ID")).toLongLong());
                    ordenadas.push_back(std::move(linha));
                } else {
                    restantes.push_back(std::move(linha));
                }
            }
            // A parent that is missing: the server refuses the row and says so.
            if (restantes.size() == linhas.size()) {
                for (QSqlRecord &linha : restantes)
                    ordenadas.push_back(std::move(linha));
                restantes.clear();
            }
            linhas = std::move(restantes);
        }
        linhas = std::move(ordenadas);
    }

    // All records come from the same SELECT *, so they share the first record's field names and
    // order, and binding by position matches the column list.
    const QSqlRecord &primeira = linhas.front();
    QStringList colunas;
    QStringList marcas;
    for (int i = 0; i < primeira.count(); ++i) {
        colunas << primeira.fieldName(i);
        marcas << QStringLiteral("?");
    }
    const QString mensagem = QStringLiteral("Erro ao gravar a tabela %1 no %2").arg(tabela, para.Descricao());
    QSqlQuery gravar(para.Database());
    // One prepared statement is reused for every row; the first failed row stops the copy through
    // Falhar.
    if (!gravar.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, colunas.join(QLatin1Char(',')), marcas.join(QLatin1Char(',')))))
        Falhar(para, gravar, mensagem);
    for (const QSqlRecord &linha : linhas) {
        for (int i = 0; i < linha.count(); ++i)
            gravar.bindValue(i, linha.value(i));
        if (!gravar.exec())
            Falhar(para, gravar, mensagem);
    }
    // The count of rows written, equal to the rows read.
    return static_cast<int>(linhas.size());
}

// A sheet's ID and its stored image file name.
struct RFolha
{
    qint64 ID = 0;
    QString NomeArquivo;
};

// All sheets by ID, used in both directions to pair each sheet with its image.
std::vector<RFolha> Folhas(TDAOConnection &conexao)
{
    QSqlQuery ler(conexao.Database());
    ler.setForwardOnly(true);
    if (!ler.exec(QStringLiteral("SELECT ID, NomeArquivo FROM FolhaDeTeste ORDER BY ID")))
        Falhar(conexao, ler, QStringLiteral("Erro ao ler as folhas de teste do %1").arg(conexao.Descricao()));
    std::vector<RFolha> folhas;
    while (ler.next())
        folhas.push_back({ler.value(0).toLongLong(), ler.value(1).toString()});
    return folhas;
}

// A sheet's name as a file of the folder: one with a separator would lead
// out of it.
bool NomeSeguro(const QString &nome)
{
    // "." and ".." are refused along with any name holding either separator, so the joined path
    // stays a file directly inside the image folder.
    return !nome.isEmpty() && !nome.contains(QLatin1Char('/')) && !nome.contains(QLatin1Char('\\')) && nome != QLatin1String(".")
        && nome != QLatin1String("..");
}

// Counted on the receiving connection inside its transaction, so the number is of the rows just
// written.
int ContarCandidatos(TDAOConnection &conexao)
{
    QSqlQuery q(conexao.Database());
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM Candidato")) || !q.next())
        Falhar(conexao, q, QStringLiteral("Erro ao contar os candidatos do %1").arg(conexao.Descricao()));
    return q.value(0).toInt();
}

} // namespace

RResultado Enviar(const QString &arquivo, const QString &pastaImagens, const TConfiguracaoBanco &servidor, bool sozinho)
{
    TLogger &log = TLogger::GetInstance();
    // Checked before any connection is opened, so a wrong path touches neither database.
    if (!QFileInfo(arquivo).isFile())
        throw EAppBusinessException(QStringLiteral("O banco de dados [%1] não existe.").arg(arquivo));
    // The file brought to the program's version first, as opening it would.
    TDAOFacade origem;
    origem.GetConnection().SetDatabase(arquivo);
    origem.GetConnection().Connect();
    TDAOConnection &de = origem.GetConnection();

    TDAOFacade destino;
    TDAOConnection &para = destino.GetConnection();
    para.UsarServidor(servidor);
    // The schema is created inside the copy's transaction, not on connect:
    // a failed copy leaves no table behind.
    const TDAOConnection::TAfterConnectEvent criarEsquema = para.OnAfterConnect;
    para.OnAfterConnect = nullptr;
    para.Connect();

    RResultado resultado;
    // The transaction starts before the lock, since pg_advisory_xact_lock holds it until the
    // transaction ends.
    para.StartTransaction();
    try {
        // Two copies at once: the second waits, then finds the tables.
        para.ExecSQL(QStringLiteral("SELECT pg_advisory_xact_lock(%1);").arg(kTravaDaTransferencia),
                     QStringLiteral("Erro ao reservar o banco de dados"));
        QSqlQuery tabelas(para.Database());
        // Any table in the current schema, the program's or not, makes the database count as not
        // empty.
        if (!tabelas.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema()"))
            || !tabelas.next())
            Falhar(para, tabelas, QStringLiteral("Erro ao ler as tabelas do %1").arg(para.Descricao()));
        if (tabelas.value(0).toInt() > 0)
            throw EAppBusinessException(
                QStringLiteral("O banco de dados do %1 não está vazio. Os dados só são enviados a um banco de dados sem tabelas: peça ao "
                               "administrador do servidor um banco de dados novo.")
                    .arg(para.Descricao()));
        tabelas.finish();
        // Only a restore refuses to go on while other sessions are connected; the list names them
        // in the message.
        if (sozinho) {
            const QStringList outros = OutrosClientes(para);
            if (!outros.isEmpty())
                throw EAppBusinessException(
                    QStringLiteral("Há outros programas conectados ao banco de dados do %1: %2. Feche-os antes de restaurar a cópia de "
                                   "segurança; nada foi restaurado.")
                        .arg(para.Descricao(), outros.join(QStringLiteral(", "))));
        }
        // The after-connect handler saved above runs here, inside the transaction, and Esvaziar
        // then removes the demonstration rows it wrote.
        criarEsquema(para);
        Esvaziar(para);
        for (const char *tabela : kTabelas)
            CopiarTabela(de, para, QLatin1String(tabela));
        // A name refused by NomeSeguro or a path that is not a file gives a null array, and the
        // sheet is listed as missing instead of failing the copy.
        for (const RFolha &folha : Folhas(de)) {
            const QString caminho = pastaImagens + QLatin1Char('/') + folha.NomeArquivo;
            const QByteArray dados = NomeSeguro(folha.NomeArquivo) && QFileInfo(caminho).isFile() ? ImagensNoServidor::LerArquivo(caminho)
                                                                                                   : QByteArray();
            if (dados.isNull()) {
                resultado.ImagensAusentes << folha.NomeArquivo;
                continue;
            }
            ImagensNoServidor::Gravar(para, static_cast<int32_t>(folha.ID), dados);
            ++resultado.Imagens;
        }
        // Runs once every row and image is written, still inside the same transaction.
        TDAOFacade::AjustarSequencias(para);
        resultado.Candidatos = ContarCandidatos(para);
        para.CommitTransaction();
    } catch (...) {
        para.DesfazerTransacaoAposFalha();
        throw;
    }
    // Logged only after the commit.
    log.Info(QStringLiteral("Banco de dados [%1] enviado ao %2: %3 candidato(s), %4 imagem(ns).")
                 .arg(arquivo, para.Descricao())
                 .arg(resultado.Candidatos)
                 .arg(resultado.Imagens));
    return resultado;
}

RResultado Trazer(const TConfiguracaoBanco &servidor, const QString &arquivo, const QString &pastaImagens)
{
    TDAOFacade origem;
    origem.GetConnection().UsarServidor(servidor);
    origem.GetConnection().Connect();
    TDAOConnection &de = origem.GetConnection();

    // Checked before the file is set on the connection, so an existing file is never opened or
    // changed.
    if (QFileInfo::exists(arquivo))
        throw EAppAbstractException(QStringLiteral("O arquivo [%1] já existe.").arg(arquivo));
    TDAOFacade destino;
    TDAOConnection &para = destino.GetConnection();
    para.SetDatabase(arquivo);
    para.Connect();

    RResultado resultado;
    // What the server holds is read as one state: saves of other computers
    // during the copy are either all in it or not at all.
    de.ExecSQL(QStringLiteral("BEGIN TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY;"),
               QStringLiteral("Erro ao abrir uma transação de leitura"));
    try {
        // The file's transaction runs inside the server's read; it commits before any image is
        // fetched, so an image failure later ends the server's read but leaves the file's rows
        // written.
        para.StartTransaction();
        try {
            Esvaziar(para);
            for (const char *tabela : kTabelas)
                CopiarTabela(de, para, QLatin1String(tabela));
            resultado.Candidatos = ContarCandidatos(para);
            para.CommitTransaction();
        } catch (...) {
            para.DesfazerTransacaoAposFalha();
            throw;
        }
        // The IDs of the sheets that have a stored image, so a sheet without one is listed as
        // missing without a read of the server.
        QSet<qint64> comImagem;
        {
            QSqlQuery ids(de.Database());
            ids.setForwardOnly(true);
            if (!ids.exec(QStringLiteral("SELECT Folha_ID FROM ImagemFolha")))
                Falhar(de, ids, QStringLiteral("Erro ao ler as imagens do %1").arg(de.Descricao()));
            while (ids.next())
                comImagem.insert(ids.value(0).toLongLong());
        }
        for (const RFolha &folha : Folhas(de)) {
            if (!comImagem.contains(folha.ID) || !NomeSeguro(folha.NomeArquivo)) {
                resultado.ImagensAusentes << folha.NomeArquivo;
                continue;
            }
            // GravarNoCache answers with an error text; a non-empty one stops the transfer at that
            // sheet.
            const QString erro = ImagensNoServidor::GravarNoCache(pastaImagens + QLatin1Char('/') + folha.NomeArquivo,
                                                                  ImagensNoServidor::Ler(de, static_cast<int32_t>(folha.ID)));
            if (!erro.isEmpty())
                throw EAppAbstractException(erro);
            ++resultado.Imagens;
        }
        // The read-only transaction has nothing to commit, so it is ended by rollback.
        de.RollbackTransaction();
    } catch (...) {
        de.DesfazerTransacaoAposFalha();
        throw;
    }
    return resultado;
}

// Sessions are taken from pg_stat_activity on the same database, leaving out this connection's own
// process and every server process that is not a client backend, in process order.
QStringList OutrosClientes(TDAOConnection &servidor)
{
    QSqlQuery q(servidor.Database());
    q.setForwardOnly(true);
    // The machine is the client's host name, else its address, else 'este servidor' when both are
    // null, as on a local socket.
    if (!q.exec(QStringLiteral("SELECT COALESCE(usename, ''), COALESCE(client_hostname, host(client_addr), 'este servidor'), "
                               "COALESCE(application_name, '') FROM pg_stat_activity "
                               "WHERE datname = current_database() AND pid <> pg_backend_pid() AND backend_type = 'client backend' ORDER BY pid")))
        Falhar(servidor, q, QStringLiteral("Erro ao consultar as conexões do %1").arg(servidor.Descricao()));
    QStringList outros;
    while (q.next()) {
        const QString programa = q.value(2).toString();
        // The program's name is appended in parentheses only when the session reports one, e.g.
        // "postgres em este servidor".
        outros << QStringLiteral("%1 em %2%3")
                      .arg(q.value(0).toString(), q.value(1).toString(),
                           programa.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(programa));
    }
    return outros;
}

} // namespace TransferenciaServidor
