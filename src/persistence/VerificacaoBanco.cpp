/*
 * Checks a database file in two passes, each on its own uniquely named SQLite connection that is
 * closed and removed before any EDBError leaves. The first pass opens the file read-only and
 * checks SQLite's integrity report, the Versao table, the recorded version and the tables that
 * version must have, and it yields that version. The second pass attaches the file read-only to an
 * in-memory database built from the program's own table commands, copies the rows of that
 * version's tables into it and runs the foreign key check. The second pass needs the version the
 * first one read, so it runs only after the first succeeds.
 */
#include "VerificacaoBanco.h"

#include "DAOFacade.h"
#include "DBError.h"

#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

namespace {

QString textoDoErro(const QSqlError &erro)
{
    // Prefers the driver's own message; the generic text is used when the driver gave none.
    return erro.databaseText().isEmpty() ? erro.text() : erro.databaseText();
}

// The tables each schema version has; later versions keep the earlier ones.
const QStringList &tabelasDaVersao(int versao)
{
    // Version 1 has six tables and version 2 adds three, nine in all; any number of 2 or more gets
    // the nine, and anything lower gets the six.
    static const QStringList v1{QStringLiteral("Versao"),    QStringLiteral("Grupo"),        QStringLiteral("Candidato"),
                                QStringLiteral("Avaliacao"), QStringLiteral("FolhaDeTeste"), QStringLiteral("Interpretacao")};
    static const QStringList v2 = v1 + QStringList{QStringLiteral("Teste"), QStringLiteral("ElementoGrafico"),
                                                   QStringLiteral("PoliLinhaPonto")};
    return versao >= 2 ? v2 : v1;
}

// The rows must be ones this program reads back: copied into its own
// tables (made from its own schema, in memory), where every NOT NULL and
// CHECK rule applies, then every reference between them checked. SQLite's
// integrity check on a read-only connection skips the CHECK rules and never
// looks at foreign keys.
void verificarRegras(const QString &arquivo, const QString &descricao, int versao)
{
    // A fresh UUID in the name keeps this connection from replacing any other connection Qt holds,
    // including the first pass's.
    const QString conexao = QStringLiteral("Dorv.Regras.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString erro;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexao);
        db.setDatabaseName(QStringLiteral(":memory:"));
        // URI filenames must be enabled on this connection for the ATTACH below to accept a file:
        // URI with mode=ro.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        const auto falha = [&](const QSqlQuery &q) {
            return QStringLiteral("%1 não pode ser aberto. Mensagem [%2].").arg(descricao, textoDoErro(q.lastError()));
        };
        // Invoked at once so that each failure can simply return after setting erro; db.close()
        // and removeDatabase still run before the throw.
        [&] {
            if (!db.open()) {
                erro = QStringLiteral("%1 não pode ser aberto. Mensagem [%2].").arg(descricao, textoDoErro(db.lastError()));
                return;
            }
            QSqlQuery q(db);
            // Read-only, whatever the name holds ('?', '#', '%').
            const QString uri = QStringLiteral("file:%1?mode=ro")
                                    .arg(QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(arquivo).absoluteFilePath(), "/")));
            // The URI is bound as a parameter, so the path needs no SQL quoting. Example:
            // /dados/a#b.db becomes file:/dados/a%23b.db?mode=ro, with the slashes kept as they
            // are.
            q.prepare(QStringLiteral("ATTACH DATABASE ? AS arq;"));
            q.addBindValue(uri);
            if (!q.exec()) {
                erro = falha(q);
                return;
            }
            // Only the tables of the file's own version are created, so a version 1 file is not
            // asked for the tables version 2 added.
            const QStringList tabelas = tabelasDaVersao(versao);
            for (const QString &comando : TDAOFacade::ComandosDasTabelas()) {
                // The sixth space-separated word of each command is taken as the table name;
                // commands for other tables are skipped.
                const QString nome = comando.section(QLatin1Char(' '), 5, 5);
                if (tabelas.contains(nome) && !q.exec(comando)) {
                    erro = falha(q);
                    return;
                }
            }
            for (const QString &tabela : tabelas) {
                QStringList colunas;
                // Column 1 of table_info is the column name; the program's own columns decide what
                // is copied.
                if (!q.exec(QStringLiteral("PRAGMA main.table_info(%1);").arg(tabela))) {
                    erro = falha(q);
                    return;
                }
                while (q.next())
                    colunas << q.value(1).toString();
                // Names from the file are lowercased because SQLite compares column names without
                // case; columns that only the file has are ignored.
                QSet<QString> doArquivo;
                if (!q.exec(QStringLiteral("PRAGMA arq.table_info(%1);").arg(tabela))) {
                    erro = falha(q);
                    return;
                }
                while (q.next())
                    doArquivo.insert(q.value(1).toString().toLower());
                for (const QString &coluna : colunas) {
                    if (!doArquivo.contains(coluna.toLower())) {
                        erro = QStringLiteral("%1 não é um banco de dados do Dorv utilizável: falta a coluna %2 da tabela %3.")
                                   .arg(descricao, coluna, tabela);
                        return;
                    }
                }
                const QString lista = colunas.join(QStringLiteral(", "));
                // One column list names both the target and the source, so each value lands in its
                // own column whatever order the file keeps them in. A failing NOT NULL, CHECK or
                // type rule is reported with the driver's text.
                if (!q.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM arq.%1;").arg(tabela, lista))) {
                    erro = QStringLiteral("%1 tem dados que o programa não aceita na tabela %2: %3")
                               .arg(descricao, tabela, textoDoErro(q.lastError()));
                    return;
                }
            }
            // Runs only after every table is copied, so a reference to a row of a table copied
            // later is still found.
            if (!q.exec(QStringLiteral("PRAGMA main.foreign_key_check;"))) {
                erro = falha(q);
                return;
            }
            // Only the first broken reference is reported: its table, its rowid and the table it
            // points to.
            if (q.next())
                erro = QStringLiteral("%1 tem um registro da tabela %2 (linha %3) que se refere a um registro inexistente da "
                                      "tabela %4.")
                           .arg(descricao, q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        }();
        db.close();
    }
    // The QSqlDatabase object must be out of scope before removeDatabase, which is why the braces
    // above close first.
    QSqlDatabase::removeDatabase(conexao);
    if (!erro.isEmpty())
        throw EDBError(erro);
}

// Throws EDBError at the first problem found; versaoLida is written only when every check passes.
void verificar(QSqlDatabase &db, const QString &descricao, int &versaoLida)
{
    if (!db.open())
        throw EDBError(QStringLiteral("%1 não pode ser aberto. Mensagem [%2].").arg(descricao, textoDoErro(db.lastError())));

    QSqlQuery integridade(db);
    if (!integridade.exec(QStringLiteral("PRAGMA integrity_check;")))
        throw EDBError(
            QStringLiteral("%1 não pode ser aberto. Mensagem [%2].").arg(descricao, textoDoErro(integridade.lastError())));
    QStringList problemas;
    while (integridade.next())
        problemas << integridade.value(0).toString();
    // A sound file gives exactly one row, ok; otherwise at most the first three problems go into
    // the message.
    if (problemas != QStringList{QStringLiteral("ok")})
        throw EDBError(QStringLiteral("%1 está danificado: %2").arg(descricao, problemas.mid(0, 3).join(QStringLiteral("; "))));

    QSet<QString> tabelas;
    QSqlQuery mestre(db);
    if (!mestre.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table';")))
        throw EDBError(QStringLiteral("%1 não pode ser aberto. Mensagem [%2].").arg(descricao, textoDoErro(mestre.lastError())));
    // Table names are lowercased for the checks below, as SQLite table names ignore case.
    while (mestre.next())
        tabelas.insert(mestre.value(0).toString().toLower());
    if (!tabelas.contains(QStringLiteral("versao")))
        throw EDBError(QStringLiteral("%1 não é um banco de dados do Dorv: falta a tabela Versao.").arg(descricao));

    QSqlQuery versao(db);
    // MAX over an empty Versao gives NULL, which reads as 0 and is rejected below as no version
    // recorded.
    if (!versao.exec(QStringLiteral("SELECT MAX(NumVersao) FROM Versao;")) || !versao.next())
        throw EDBError(QStringLiteral("%1 não pode ser aberto. Mensagem [%2].").arg(descricao, textoDoErro(versao.lastError())));
    const int numero = versao.value(0).toInt();
    // A file newer than TDAOFacade::VersaoBancoDeDados is refused; an older one is accepted if it
    // holds its own version's tables.
    if (numero > TDAOFacade::VersaoBancoDeDados)
        throw EDBError(QStringLiteral("Versão [%1] incompatível com a versão necessária para esta versão [%2].")
                           .arg(numero)
                           .arg(TDAOFacade::VersaoBancoDeDados));
    if (numero < 1)
        throw EDBError(QStringLiteral("%1 não é um banco de dados do Dorv: nenhuma versão registrada.").arg(descricao));
    for (const QString &tabela : tabelasDaVersao(numero))
        if (!tabelas.contains(tabela.toLower()))
            throw EDBError(QStringLiteral("%1 não é um banco de dados do Dorv utilizável: falta a tabela %2 da versão %3.")
                               .arg(descricao, tabela)
                               .arg(numero));
    versaoLida = numero;
}

} // namespace

void VerificarBancoDeDados(const QString &arquivo, const QString &descricao)
{
    // Named with a fresh UUID, as in verificarRegras.
    const QString conexao = QStringLiteral("Dorv.Verificacao.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString erro;
    bool falhou = false;
    int versao = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexao);
        db.setDatabaseName(arquivo);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // The error is only copied here; it is thrown after the connection is closed and removed.
        try {
            verificar(db, descricao, versao);
        } catch (const EDBError &e) {
            erro = e.Message();
            falhou = true;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(conexao);
    if (falhou)
        throw EDBError(erro);
    // Runs only after the first pass succeeded, and uses the version that pass read.
    verificarRegras(arquivo, descricao, versao);
}
