/*
 * Runs a writer program that saves into the installation's database in a loop while backups are
 * taken, alternately by dorv-cli and by TProcessoBackup inside this process, and then checks every
 * archive. The writer's stdout has one line per save, and those lines tell which saves committed;
 * the final database must hold exactly the sheets that those saves leave. Each archive is read
 * into memory, and its database is checked with VerificarBancoDeDados and then read read-only. The
 * examinee name "Escritor N" must pair with sheet 1000+N, and every image the state names must be
 * present at its expected size. Last, one archive taken mid-run is restored.
 */
#include "../services/InstalacaoTeste.h"

#include "core/General.h"
#include "persistence/DBError.h"
#include "persistence/VerificacaoBanco.h"
#include "services/ProcessoArquivos.h"
#include "services/ProcessoBackup.h"
#include "services/ProcessoRestore.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

// Path of a program built beside this test, in the same program folder.
QString Programa(const char *nome)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(nome);
}

// What a writer's save prints when the database is busy; any stdout line that does not start with
// "ok " must contain it.
const QString kOcupado = QStringLiteral("Não foi possível salvar: o banco de dados está sendo usado por outra operação");

// Reads every entry of a zip archive into memory, keyed by its stored name. Open, read and close
// failures are recorded as non-fatal expectations, so the map may come back partial.
QMap<QString, QByteArray> LerZip(const QString &arquivo)
{
    QMap<QString, QByteArray> entradas;
    QuaZip zip(arquivo);
    EXPECT_TRUE(zip.open(QuaZip::mdUnzip));
    for (bool mais = zip.goToFirstFile(); mais; mais = zip.goToNextFile()) {
        QuaZipFile f(&zip);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        entradas.insert(zip.getCurrentFileName(), f.readAll());
        f.close();
        EXPECT_EQ(f.getZipError(), UNZ_OK);
    }
    return entradas;
}

// Examinee 1's name and the sheets the writer added (number, file name).
struct REstado
{
    QString Nome;
    std::map<int, QString> Folhas;
};

// Opens the file read-only under a fresh UUID connection name, so it cannot clash with another
// connection. The inner scope destroys the QSqlDatabase handle before removeDatabase is called, as
// Qt requires. Only sheets 1001 to 1999 are read, which are the writer's.
REstado LerEstado(const QString &banco)
{
    REstado estado;
    const QString nome = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(banco);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT Nome FROM Candidato WHERE ID = 1")) && q.next());
        estado.Nome = q.value(0).toString();
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT NumeroFolha, NomeArquivo FROM FolhaDeTeste WHERE NumeroFolha BETWEEN 1001 AND 1999")));
        while (q.next())
            estado.Folhas[q.value(0).toInt()] = q.value(1).toString();
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return estado;
}

// An archive taken while the writer saved: its database passes SQLite's
// check, holds one committed state (the name and the sheets of the same
// save), and every image that state names is in the archive, whole.
void VerificarArquivo(const QString &arquivo, const QString &prefixoImagens)
{
    SCOPED_TRACE(arquivo.toStdString());
    const auto entradas = LerZip(arquivo);
    QString entradaBanco;
    // The database entry is found by its suffix because stored names carry a relative path; if
    // several match, the last key in sorted order wins.
    for (const QString &nome : entradas.keys())
        if (nome.endsWith(QLatin1String("Dorv.dat")))
            entradaBanco = nome;
    ASSERT_FALSE(entradaBanco.isEmpty());
    QTemporaryDir pasta;
    const QString banco = pasta.path() + QStringLiteral("/Dorv.dat");
    WriteFileBytes(banco, entradas.value(entradaBanco));
    EXPECT_NO_THROW(VerificarBancoDeDados(banco, QStringLiteral("O banco do arquivo")));

    const REstado estado = LerEstado(banco);
    int ultimo = 0;
    // "Exemplo 1" means no writer save is in the state, so ultimo stays 0 and no writer sheet may
    // exist. Otherwise the name must be "Escritor N": for example, "Escritor 37" requires the
    // highest sheet to be 1037.
    if (estado.Nome != QLatin1String("Exemplo 1")) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^Escritor (\\d+)$")).match(estado.Nome);
        ASSERT_TRUE(m.hasMatch()) << estado.Nome.toStdString();
        ultimo = m.captured(1).toInt();
    }
    if (ultimo == 0) {
        EXPECT_TRUE(estado.Folhas.empty());
    } else {
        ASSERT_FALSE(estado.Folhas.empty());
        EXPECT_EQ(estado.Folhas.rbegin()->first, 1000 + ultimo) << "the name and the last sheet come from one save";
    }
    for (const auto &[numero, nome] : estado.Folhas) {
        const QString entrada = prefixoImagens + nome;
        ASSERT_TRUE(entradas.contains(entrada)) << entrada.toStdString();
        // Sheet N is expected at 20000 + (N - 1000) bytes, so sheet 1037 must be 20037 bytes; a
        // partly copied image fails here.
        EXPECT_EQ(entradas.value(entrada).size(), 20000 + (numero - 1000)) << entrada.toStdString();
    }
}

} // namespace

// Backups by dorv-cli and by the desktop program's backup process, taken
// while another program saves into the same database in a loop.
TEST(BackupConcorrente, ArchivesTakenWhileAnotherProgramSavesHoldOneCommittedState)
{
    InstallScriptedPresenter();
    TInstalacaoTeste instalacao({}, QCoreApplication::applicationDirPath());
    // Sheets copied before the writer's (their names sort first): the image
    // copy lasts while the writer commits and removes files.
    for (int k = 0; k < 20; ++k)
        WriteFileBytes(instalacao.PastaImagens + QStringLiteral("/0LG[%1].jpg").arg(k), TInstalacaoTeste::BytesImagem(k + 100, 512 * 1024));
    // Closes this process's connection so the writer and the backups open the database themselves.
    FreeDAOFacade();
    // Archive entries store image paths relative to the program folder, so this prefix plus a
    // sheet's file name gives its entry name.
    const QString prefixoImagens = CaminhoRelativo(QCoreApplication::applicationDirPath(), instalacao.PastaImagens) + QLatin1Char('/');

    QProcess escritor;
    // The writer is asked for 120 saves. Waiting for its first output makes the backups start only
    // once it is saving.
    escritor.start(Programa("dorv-escritor-teste"), {instalacao.Ini, QStringLiteral("120")});
    ASSERT_TRUE(escritor.waitForStarted(30000));
    ASSERT_TRUE(escritor.waitForReadyRead(30000));

    QStringList arquivos;
    // Takes up to 12 backups and stops early if the writer has ended. Even indexes run dorv-cli;
    // odd ones run TProcessoBackup here and then free the connection again, as before the writer
    // started.
    for (int i = 0; i < 12 && escritor.state() == QProcess::Running; ++i) {
        const QString arquivo = instalacao.Arquivos + QStringLiteral("/b%1.bqvt").arg(i);
        if (i % 2 == 0) {
            QByteArray erros;
            ASSERT_EQ(Rodar(Programa("dorv-cli"), {QStringLiteral("backup"), arquivo, QStringLiteral("--ini"), instalacao.Ini}, nullptr, &erros), 0)
                << erros.toStdString();
        } else {
            TScriptedFormularioProcesso formulario;
            formulario.QueueArquivo(arquivo);
            TProcessoBackup backup(formulario);
            backup.Executar();
            ASSERT_EQ(backup.GetResultado(), TResultadoProcesso::rpConcluido) << backup.GetMensagemErro().toStdString();
            FreeDAOFacade();
        }
        arquivos << arquivo;
    }
    ASSERT_TRUE(escritor.waitForFinished(120000));
    // Fewer than 4 archives means the writer finished before enough backups overlapped it.
    ASSERT_GE(arquivos.size(), 4) << "the writer ended before the backups were taken";

    // Every save of the writer succeeded, or failed saying why.
    std::set<int> salvos;
    const QStringList linhas = QString::fromUtf8(escritor.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line per save, 120 in all.
    ASSERT_EQ(linhas.size(), 120);
    for (const QString &linha : linhas) {
        if (linha.startsWith(QLatin1String("ok ")))
            salvos.insert(linha.mid(3).toInt());
        else
            EXPECT_TRUE(linha.contains(kOcupado)) << linha.toStdString();
    }
    const REstado final = LerEstado(instalacao.Banco);
    std::set<int> gravados;
    for (const auto &[numero, nome] : final.Folhas)
        gravados.insert(numero - 1000);
    // Save N added sheet N and deleted sheet N-3.
    std::set<int> esperados;
    // Because save N deletes sheet N-3, a saved sheet survives only if save N+3 did not succeed.
    // For example, if saves 1 to 5 all succeed, only sheets 3, 4 and 5 are expected.
    for (int n : salvos)
        if (!salvos.count(n + 3))
            esperados.insert(n);
    EXPECT_EQ(gravados, esperados) << "no save lost silently";

    for (const QString &arquivo : arquivos)
        VerificarArquivo(arquivo, prefixoImagens);

    // And an archive taken meanwhile restores.
    InstallScriptedPresenter().QueueAnswer(mrYes);
    // The queued yes answers the restore's confirmation; the archive restored is the middle one of
    // those taken.
    TScriptedFormularioProcesso formulario;
    formulario.QueueArquivo(arquivos.at(arquivos.size() / 2));
    TProcessoRestore restore(formulario);
    restore.Executar();
    EXPECT_EQ(restore.GetResultado(), TResultadoProcesso::rpConcluido) << restore.GetMensagemErro().toStdString();
}
