#include "VerificacaoBanco.h"

#include "DAOFacade.h"
#include "DBError.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

QString textoDoErro(const QSqlError &erro)
{
    return erro.databaseText().isEmpty() ? erro.text() : erro.databaseText();
}

// The tables each schema version has; later versions keep the earlier ones.
const QStringList &tabelasDaVersao(int versao)
{
    static const QStringList v1{QStringLiteral("Versao"),    QStringLiteral("Grupo"),        QStringLiteral("Candidato"),
                                QStringLiteral("Avaliacao"), QStringLiteral("FolhaDeTeste"), QStringLiteral("Interpretacao")};
    static const QStringList v2 = v1 + QStringList{QStringLiteral("Teste"), QStringLiteral("ElementoGrafico"),
                                                   QStringLiteral("PoliLinhaPonto")};
    return versao >= 2 ? v2 : v1;
}

void verificar(QSqlDatabase &db, const QString &descricao)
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
    if (problemas != QStringList{QStringLiteral("ok")})
        throw EDBError(QStringLiteral("%1 está danificado: %2").arg(descricao, problemas.mid(0, 3).join(QStringLiteral("; "))));

    QSet<QString> tabelas;
    QSqlQuery mestre(db);
    if (!mestre.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table';")))
        throw EDBError(QStringLiteral("%1 não pode ser aberto. Mensagem [%2].").arg(descricao, textoDoErro(mestre.lastError())));
    while (mestre.next())
        tabelas.insert(mestre.value(0).toString().toLower());
    if (!tabelas.contains(QStringLiteral("versao")))
        throw EDBError(QStringLiteral("%1 não é um banco de dados do Dorv: falta a tabela Versao.").arg(descricao));

    QSqlQuery versao(db);
    if (!versao.exec(QStringLiteral("SELECT MAX(NumVersao) FROM Versao;")) || !versao.next())
        throw EDBError(QStringLiteral("%1 não pode ser aberto. Mensagem [%2].").arg(descricao, textoDoErro(versao.lastError())));
    const int numero = versao.value(0).toInt();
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
}

} // namespace

void VerificarBancoDeDados(const QString &arquivo, const QString &descricao)
{
    const QString conexao = QStringLiteral("Dorv.Verificacao.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString erro;
    bool falhou = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexao);
        db.setDatabaseName(arquivo);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        try {
            verificar(db, descricao);
        } catch (const EDBError &e) {
            erro = e.Message();
            falhou = true;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(conexao);
    if (falhou)
        throw EDBError(erro);
}
