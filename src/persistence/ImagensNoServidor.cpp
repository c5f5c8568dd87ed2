/*
 * Stores sheet images in the ImagemFolha table, fetches them back and keeps the local copies.
 * Gravar upserts the bytes together with their SHA-256 digest from Resumo, so Resumos and
 * ResumoDaFolha can tell whether a cached file still matches the server without downloading it;
 * Ler fetches the bytes when it does not. Database failures go through Falhar, which records the
 * engine error on the connection and raises EDBError. The file helpers never raise: they answer
 * with a null array or an error text.
 */
#include "ImagensNoServidor.h"

#include "DAOConnection.h"
#include "DAOQuery.h"
#include "DBError.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>
#include <QSqlQuery>
#include <QVariant>

namespace ImagensNoServidor {

namespace {

// Records the engine's error on the connection before raising, then appends the engine's own text
// in brackets to the message; being noreturn, callers need no path after it.
[[noreturn]] void Falhar(TDAOConnection &conexao, const QSqlQuery &consulta, const QString &mensagem)
{
    conexao.RegistrarErroDoMotor(consulta.lastError());
    throw EDBError(QStringLiteral("%1. [%2]").arg(mensagem, TDAOConnection::TextoDoMotor(consulta.lastError())));
}

} // namespace

QString Resumo(const QByteArray &dados)
{
    // The 32-byte digest in hex is always 64 lowercase ASCII characters, so reading it as Latin-1
    // is exact.
    return QString::fromLatin1(QCryptographicHash::hash(dados, QCryptographicHash::Sha256).toHex());
}

QHash<int32_t, QString> Resumos(TDAOConnection &conexao, int32_t avaliacaoID)
{
    QHash<int32_t, QString> resumos;
    TDAOQuery consulta(conexao);
    // The join limits the rows to sheets of this assessment; a sheet with no stored image has no
    // row, so it is absent from the hash rather than mapped to an empty digest.
    consulta.SetSQL(QStringLiteral("SELECT i.Folha_ID, i.Resumo FROM ImagemFolha i JOIN FolhaDeTeste f ON f.ID = i.Folha_ID "
                                   "WHERE f.Avaliacao_ID = :ID;"));
    consulta.SetInteger(QStringLiteral("ID"), avaliacaoID);
    consulta.Open();
    for (; !consulta.Eof(); consulta.Next())
        resumos.insert(static_cast<int32_t>(consulta.FieldAsInteger(QStringLiteral("Folha_ID"))),
                       consulta.FieldAsString(QStringLiteral("Resumo")));
    consulta.Close();
    return resumos;
}

QString ResumoDaFolha(TDAOConnection &conexao, int32_t folhaID)
{
    TDAOQuery consulta(conexao);
    consulta.SetSQL(QStringLiteral("SELECT Resumo FROM ImagemFolha WHERE Folha_ID = :ID;"));
    consulta.SetInteger(QStringLiteral("ID"), folhaID);
    consulta.Open();
    // Eof right after Open means no row, and the answer is a null text.
    const QString resumo = consulta.Eof() ? QString() : consulta.FieldAsString(QStringLiteral("Resumo"));
    consulta.Close();
    return resumo;
}

QByteArray Ler(TDAOConnection &conexao, int32_t folhaID)
{
    // Forward-only: the single row is read once, so the driver need not keep rows for scrolling
    // back.
    QSqlQuery consulta(conexao.Database());
    consulta.setForwardOnly(true);
    if (!consulta.prepare(QStringLiteral("SELECT Dados FROM ImagemFolha WHERE Folha_ID = ?")))
        Falhar(conexao, consulta, QStringLiteral("Erro ao ler a imagem da folha de teste [%1] no %2").arg(folhaID).arg(conexao.Descricao()));
    consulta.addBindValue(folhaID);
    if (!consulta.exec())
        Falhar(conexao, consulta, QStringLiteral("Erro ao ler a imagem da folha de teste [%1] no %2").arg(folhaID).arg(conexao.Descricao()));
    // No row is not an engine failure, so it is raised without the engine's text.
    if (!consulta.next())
        throw EDBError(QStringLiteral("A imagem da folha de teste [%1] não está no %2.").arg(folhaID).arg(conexao.Descricao()));
    return consulta.value(0).toByteArray();
}

void Gravar(TDAOConnection &conexao, int32_t folhaID, const QByteArray &dados)
{
    const QString mensagem = QStringLiteral("Erro ao gravar a imagem da folha de teste [%1] no %2").arg(folhaID).arg(conexao.Descricao());
    QSqlQuery consulta(conexao.Database());
    // A sheet saved again replaces its image and digest in place. ON CONFLICT (Folha_ID) needs a
    // unique key or index on that column.
    if (!consulta.prepare(QStringLiteral("INSERT INTO ImagemFolha (Folha_ID, Resumo, Dados) VALUES (?, ?, ?) "
                                         "ON CONFLICT (Folha_ID) DO UPDATE SET Resumo = EXCLUDED.Resumo, Dados = EXCLUDED.Dados")))
        Falhar(conexao, consulta, mensagem);
    consulta.addBindValue(folhaID);
    // The digest comes from the same bytes bound next, so the stored Resumo always describes the
    // stored Dados.
    consulta.addBindValue(Resumo(dados));
    consulta.addBindValue(dados);
    if (!consulta.exec())
        Falhar(conexao, consulta, mensagem);
}

QByteArray LerArquivo(const QString &caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray dados = arquivo.readAll();
    // A read error is answered like a failed open, with a null array, which callers can tell from
    // an empty file.
    if (arquivo.error() != QFileDevice::NoError)
        return QByteArray();
    // An empty file reads as an empty, not null, array.
    if (dados.isNull())
        dados = QByteArray("", 0);
    return dados;
}

QString GravarNoCache(const QString &caminho, const QByteArray &dados)
{
    QSaveFile arquivo(caminho);
    // A short write is checked as well as the commit; on any failure commit is never reached and
    // the temporary file is dropped, so the previous cached copy stays as it was.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(dados) != dados.size() || !arquivo.commit())
        return QStringLiteral("Não foi possível gravar a cópia local da imagem [%1]: %2").arg(caminho, arquivo.errorString());
    return QString();
}

} // namespace ImagensNoServidor
