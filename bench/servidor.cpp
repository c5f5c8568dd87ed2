// The server mode on a throw-away PostgreSQL server (tests/persistence/
// servidor-pg, started here and stopped at the end, reached through its Unix
// socket):
//  - listing 10,000 examinees through the program, next to the same SELECT
//    through psql (psql's figure includes starting the process and
//    connecting; the program's connection is already open);
//  - saving a complete assessment (every sub-test of both hands, six sheets
//    with a 200 KB image each) through the business service, next to
//    inserting the same rows and images with raw prepared statements in one
//    transaction.

#include "../tests/persistence/ArvoreDeTeste.h"

#include "core/Configuracao.h"
#include "core/General.h"
#include "core/LoggingConfigurator.h"
#include "persistence/CodigosArmazenados.h"
#include "persistence/DAOFacade.h"
#include "persistence/DAOQuery.h"
#include "persistence/ImagensNoServidor.h"
#include "services/QVT2Business.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using namespace arvore;

// Connection name of the raw-insert benchmark; it is removed before being added again and once
// more in Parar, so the name never stays registered from an earlier run.
const QString kConexaoBruta = QStringLiteral("bench.servidor.bruto");

// Takes the database handle by value. On failure it prints the first 200 characters of the
// statement and the driver's error to stderr, then returns false, so callers can chain calls with
// && and stop at the first error.
bool Executar(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql.left(200)), qPrintable(q.lastError().text()));
    return false;
}

// Builds 200 × 1024 = 204,800 bytes that depend only on the seed, so the same seed always gives
// the same image and different seeds give different images.
QByteArray Imagem(int semente)
{
    QByteArray dados(200 * 1024, Qt::Uninitialized);
    // The seed is scaled by a fixed multiplier plus one, so a seed of 0 still starts the state at
    // 1.
    quint32 x = static_cast<quint32>(semente) * 2654435761u + 1;
    for (qsizetype i = 0; i < dados.size(); ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Only the low 8 bits of the state go into each byte.
        dados[i] = static_cast<char>(x);
    }
    return dados;
}

// Every sub-test each sheet admits, of both hands.
std::unique_ptr<TCandidato> ArvoreCompleta(const QString &pastaImagens, int semente)
{
    auto c = NovoCandidato(QStringLiteral("Completo %1").arg(semente));
    TAvaliacao &a = *c->GetAvaliacao();
    // Sheet numbers start at 900000 + semente × 10 and go up by one per sheet. For seed 3, the
    // sheets get 900030, 900031 and so on, which keeps each seed in its own block of ten.
    int32_t numero = 900000 + semente * 10;
    for (TTipoFolha tipoFolha : TODOS_TIPOS_FOLHA) {
        TFolhaDeTeste *folha = NovaFolha(a, tipoFolha, numero++);
        for (const auto &[tipo, marcador] : Marcadores())
            for (TSubTiposDeTeste subTipo : TODOS_SUBTIPOS_DE_TESTE)
                if (TesteAdmitido(tipoFolha, tipo, subTipo))
                    for (TMao mao : TODAS_MAOS)
                        marcador(*folha, mao, subTipo);
        // The image is seeded with the number after it was incremented, so each sheet of each tree
        // gets different bytes. If the file cannot be opened, nothing is written and the sheet is
        // still returned in the tree.
        QFile arquivo(pastaImagens + QLatin1Char('/') + folha->GetNomeArquivo());
        if (arquivo.open(QIODevice::WriteOnly))
            arquivo.write(Imagem(numero));
    }
    return c;
}

// Holds the one throw-away server per process. The first Get, made by a benchmark, starts the
// server, creates the databases, writes the ini file and opens the program's facade. Main later
// stops the server only if it was created.
class TAmbiente
{
public:
    static TAmbiente &Get()
    {
        static TAmbiente ambiente;
        // Set on every Get, so main can learn from Criado alone whether the server was started.
        Criado() = true;
        return ambiente;
    }
    // A separate function-local flag lets main test for creation without calling Get, which would
    // start a server just to stop it.
    static bool &Criado()
    {
        static bool criado = false;
        return criado;
    }
    // Called by main while the application object still exists.
    void Parar()
    {
        // The program's facade and the raw connection are released before the script stops the
        // server, so no open client is left when it stops.
        FreeDAOFacade();
        QSqlDatabase::removeDatabase(kConexaoBruta);
        Script(QStringLiteral("parar"));
    }

    // Becomes true only when the constructor reaches its end. Every early return leaves it false,
    // and the benchmarks then skip.
    bool Pronto = false;
    QString PastaServidor;
    QString PastaImagens;

private:
    // A /tmp folder with ten characters of a fresh UUID. The script receives it as the server's
    // folder, and the QPSQL connections use it as the host name, that is, the Unix-socket
    // directory.
    TAmbiente()
        : PastaServidor(QStringLiteral("/tmp/dorv-pg-bench-%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(10)))
    {
        if (!Script(QStringLiteral("iniciar")))
            return;
        {
            // The admin connection sits in its own block so its handle is destroyed before
            // removeDatabase below; Qt warns if a connection is removed while a handle still
            // refers to it.
            QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench.admin"));
            admin.setHostName(PastaServidor);
            admin.setUserName(QStringLiteral("dorv"));
            admin.setDatabaseName(QStringLiteral("postgres"));
            const bool ok = admin.open() && Executar(admin, QStringLiteral("CREATE DATABASE bench"))
                && Executar(admin, QStringLiteral("CREATE DATABASE bruto"));
            admin.close();
            if (!ok)
                return;
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench.admin"));
        PastaImagens = FDir.filePath(QStringLiteral("Avaliacoes"));
        QDir().mkpath(PastaImagens);
        // An SQLite tetron file with the two tables created empty, which DATTetronFile in the ini
        // file then points at.
        const QString tetrons = FDir.filePath(QStringLiteral("Tetrons.dat"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench.tetrons"));
            db.setDatabaseName(tetrons);
            db.open();
            Executar(db, QStringLiteral("CREATE TABLE TabTetrons (Tabela VARCHAR(3), Descricao VARCHAR(100))"));
            Executar(db, QStringLiteral("CREATE TABLE Tetrons (Tabela VARCHAR(3), Variavel VARCHAR(10), Tipo CHAR(2), SubTipo CHAR(2), "
                                        "Mao CHAR(1), Fx_Inicial INTEGER, Fx_Final INTEGER, Tetron INTEGER)"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench.tetrons"));
        QFile ini(FDir.filePath(QStringLiteral("Dorv.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            return;
        // Servidor is the socket folder and Banco is the bench database. The same ini file also
        // names the image folder and the tetron file created above.
        ini.write(QStringLiteral("[Geral]\r\nDirAvaliacao=%1\r\nDATFile=%2\r\nDATTetronFile=%3\r\n"
                                 "[BancoDeDados]\r\nServidor=%4\r\nBanco=bench\r\nUsuario=dorv\r\n")
                      .arg(PastaImagens, FDir.filePath(QStringLiteral("Dorv.dat")), tetrons, PastaServidor)
                      .toUtf8());
        ini.close();
        TLoggingConfigurator::Shutdown();
        SetIniFileName(ini.fileName());
        // Configuration and facade are dropped after the new ini file name is set, so the
        // DAOFacade() call below builds them again rather than reusing earlier instances.
        FreeConfiguracao();
        FreeDAOFacade();
        try {
            // If building the facade or connecting throws, the message is printed and Pronto stays
            // false.
            DAOFacade();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return;
        }
        Pronto = true;
    }

    // Runs tests/persistence/servidor-pg with the action and the server folder, forwarding its
    // stderr. It succeeds only if the script finishes within 120 s, exits normally and returns
    // code 0.
    bool Script(const QString &acao)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(DORV_SOURCE_DIR "/tests/persistence/servidor-pg"), {acao, PastaServidor});
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // Declared after PastaServidor, so it is built before the constructor body uses it. It holds
    // the images, the tetron file and the ini file, and is removed when the singleton is destroyed
    // after main returns.
    QTemporaryDir FDir;
};

// Calls Get before the timed loop, so the server's start-up never counts in a measurement.
#define EXIGE_AMBIENTE(state)                                                                                                   \
    if (!TAmbiente::Get().Pronto) {                                                                                             \
        state.SkipWithError("could not start the server");                                                                      \
        return;                                                                                                                 \
    }

// ------------------------------------------------------------ listing

bool PreencherLista()
{
    // The lambda runs only once per process and both listing benchmarks share its result; a
    // failure is cached too and is not retried.
    static const bool pronto = [] {
        // 9,998 examinees besides the two demonstration ones, in one statement.
        TDAOConnection &c = DAOFacade().GetConnection();
        try {
            // The name suffix (i × 7919) mod 9998, padded to five digits, scatters names against
            // insertion order so the ORDER BY has real work. For example, i=1 gives 'Candidato
            // 07919' and i=2 gives 15838 mod 9998 = 'Candidato 05840'. Birth dates spread over (i
            // × 37) mod 20000 days from 1950.
            c.ExecSQL(QStringLiteral(
                          "INSERT INTO Candidato (Nome, TipoDocumento, Documento, DataNascimento, Naturalidade, Sexo, EstadoCivil, "
                          "GrauDeInstrucao, Profissao, MaoDominante, JaFezOTeste, ParaQueFez, UtilizaAlgumMedicamento) "
                          "SELECT 'Candidato ' || lpad(((i * 7919) % 9998)::text, 5, '0'), 'RG', i::text, "
                          "to_char(date '1950-01-01' + (i * 37) % 20000, 'YYYY-MM-DD') || ' 00:00:00', 'Natal', 'F', 'Solteira', "
                          "'Superior', 'Professora', 'D', 'N', '', 'N' FROM generate_series(1, 9998) AS i;"),
                      QStringLiteral("candidatos"));
            // WHERE c.ID > 2 gives one assessment to each examinee except IDs 1 and 2. Application
            // dates cycle through 1500 days from 2015.
            c.ExecSQL(QStringLiteral("INSERT INTO Avaliacao (Candidato_ID, Status, DataAplicacaoDoTeste, DataInclusao, HorarioAplicacao, "
                                     "DuracaoAplicacao, NomeAvaliador, CompreendeuAsIntrucoesDoTeste, Bloqueada, "
                                     "ComportamentoDuranteTeste, MotivoAvaliacao, PsicologoResponsavel, CRP, TipoAplicacao, "
                                     "QtdDiasAplicacao, Grupo_ID, TabelaTetron_ID) "
                                     "SELECT c.ID, 'I', to_char(date '2015-01-01' + c.ID % 1500, 'YYYY-MM-DD') || ' 00:00:00', "
                                     "to_char(date '2015-01-01' + c.ID % 1500, 'YYYY-MM-DD') || ' 08:00:00', '08:00', '01:00', "
                                     "'Ana', 'Y', 'N', 'Calmo', 'Outros', 'Ana', '06/1', 'I', 1, 1, 'DEM' FROM Candidato c "
                                     "WHERE c.ID > 2;"),
                      QStringLiteral("avaliações"));
            // Runs after both bulk inserts, which take their IDs on the server rather than through
            // the program.
            TDAOFacade::AjustarSequencias(c);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return false;
        }
        return true;
    }();
    return pronto;
}

// Only FindCandidatosAll is timed, on a connection that is already open. The counter reports the
// count from the last iteration.
void BM_ServidorListar10000Candidatos(benchmark::State &state)
{
    EXIGE_AMBIENTE(state)
    if (!PreencherLista()) {
        state.SkipWithError("could not fill the list");
        return;
    }
    int quantidade = 0;
    for (auto _ : state) {
        // A fresh list each iteration, so the count is never added to an earlier result.
        auto lista = std::make_unique<TCandidatos>();
        DAOFacade().FindCandidatosAll(*lista, 0, 0);
        quantidade = lista->GetCount();
        // Destroying ten thousand objects is left out of the timing.
        state.PauseTiming();
        lista.reset();
        state.ResumeTiming();
    }
    state.counters["candidatos"] = quantidade;
}

// The program's listing statement (TCandidatosDAO, all examinees by name),
// in the server's dialect.
QString SelectDaLista()
{
    // Traduzir turns the statement into the server's dialect, so psql runs what the program would.
    return DAOFacade().GetConnection().Traduzir(QStringLiteral(
        "SELECT c.ID, c.Nome, c.TipoDocumento, c.Documento, c.DataNascimento, c.Naturalidade, c.Sexo, c.EstadoCivil, "
        "c.GrauDeInstrucao, c.Profissao, c.MaoDominante, c.JaFezOTeste, c.ParaQueFez, c.UtilizaAlgumMedicamento, "
        "c.MedicamentosUtilizados, a.ID as Avaliacao_ID, a.DataAplicacaoDoTeste, a.TipoAplicacao, a.CompreendeuAsIntrucoesDoTeste, "
        "a.ComportamentoDuranteTeste, a.NomeAvaliador, a.PsicologoResponsavel, a.CRP, a.DataInclusao, a.HorarioAplicacao, "
        "a.DuracaoAplicacao, a.QtdDiasAplicacao, a.Status, a.MotivoAvaliacao, a.OutroMotivo, a.Observacao, a.Bloqueada, a.Grupo_ID, "
        "a.TabelaTetron_ID FROM Candidato c JOIN Avaliacao a On c.ID = a.Candidato_ID ORDER BY c.Nome COLLATE NOCASE"));
}

// Every iteration starts a new psql process and opens a new connection, and both count in the
// figure.
void BM_PsqlListar10000Candidatos(benchmark::State &state)
{
    EXIGE_AMBIENTE(state)
    if (!PreencherLista()) {
        state.SkipWithError("could not fill the list");
        return;
    }
    const QString sql = SelectDaLista();
    int linhas = 0;
    for (auto _ : state) {
        QProcess psql;
        // -X skips the startup file and -At prints unaligned rows without headers or footers, one
        // line per row. -h with a folder connects through the Unix socket in that folder.
        psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-At"), QStringLiteral("-h"), TAmbiente::Get().PastaServidor,
                                            QStringLiteral("-U"), QStringLiteral("dorv"), QStringLiteral("-d"), QStringLiteral("bench"),
                                            QStringLiteral("-c"), sql});
        // A run over 60 s or a non-zero exit skips the benchmark.
        if (!psql.waitForFinished(60000) || psql.exitCode() != 0) {
            state.SkipWithError("psql failed");
            return;
        }
        // With -At, the number of newlines equals the number of rows.
        linhas = static_cast<int>(psql.readAllStandardOutput().count('\n'));
    }
    state.counters["linhas"] = linhas;
}

// ------------------------------------------------------------ saving

void BM_ServidorSalvarAvaliacaoCompleta(benchmark::State &state)
{
    // Each iteration builds a new tree with a new seed, so sheet numbers and image files differ
    // from the previous save. Building and destroying the tree are paused, and only SaveCandidato
    // is timed.
    EXIGE_AMBIENTE(state)
    int semente = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TCandidato> c = ArvoreCompleta(TAmbiente::Get().PastaImagens, ++semente);
        state.ResumeTiming();
        TQVT2Business::SaveCandidato(*c);
        state.PauseTiming();
        c.reset();
        state.ResumeTiming();
    }
}

// The same rows and images with raw prepared statements in one transaction,
// each INSERT giving back its ID: what a save cannot do faster than.
void BM_ServidorInsercoesBrutas(benchmark::State &state)
{
    EXIGE_AMBIENTE(state)
    {
        // The program's schema in a database of its own.
        TDAOFacade facade;
        // A separate facade pointed at the bruto database, connected once. It is destroyed at the
        // end of the block, before the raw connection is opened.
        TConfiguracaoBanco config = DAOFacade().GetConnection().GetConfiguracaoServidor();
        config.Banco = QStringLiteral("bruto");
        facade.GetConnection().UsarServidor(config);
        facade.GetConnection().Connect();
    }
    // The framework may call this more than once; no handle of the last
    // call is left.
    QSqlDatabase::removeDatabase(kConexaoBruta);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kConexaoBruta);
    db.setHostName(TAmbiente::Get().PastaServidor);
    db.setUserName(QStringLiteral("dorv"));
    db.setDatabaseName(QStringLiteral("bruto"));
    if (!db.open()) {
        state.SkipWithError("could not connect");
        return;
    }
    {
        // The queries live in an inner block so they are destroyed before db.close at the end.
        QSqlQuery candidato(db), avaliacao(db), folha(db), imagem(db), teste(db), elemento(db), ponto(db);
        bool ok = candidato.prepare(QStringLiteral("INSERT INTO Candidato (Nome, TipoDocumento, Documento, DataNascimento, Naturalidade, "
                                                   "Sexo, EstadoCivil, GrauDeInstrucao, Profissao, MaoDominante, JaFezOTeste, ParaQueFez, "
                                                   "UtilizaAlgumMedicamento) VALUES (?, 'RG', '1', '1980-01-01 00:00:00', 'Natal', 'F', "
                                                   "'Solteira', 'Superior', 'Professora', 'D', 'N', '', 'N') RETURNING ID"))
            && avaliacao.prepare(QStringLiteral("INSERT INTO Avaliacao (Candidato_ID, Status, DataAplicacaoDoTeste, DataInclusao, "
                                                "HorarioAplicacao, DuracaoAplicacao, NomeAvaliador, CompreendeuAsIntrucoesDoTeste, "
                                                "Bloqueada, ComportamentoDuranteTeste, MotivoAvaliacao, PsicologoResponsavel, CRP, "
                                                "TipoAplicacao, QtdDiasAplicacao, Grupo_ID, TabelaTetron_ID) VALUES (?, 'I', "
                                                "'2020-01-01 00:00:00', '2020-01-01 08:00:00', '08:00', '01:00', 'Ana', 'Y', 'N', "
                                                "'Calmo', 'Outros', 'Ana', '06/1', 'I', 1, 1, 'DEM') RETURNING ID"))
            && folha.prepare(QStringLiteral("INSERT INTO FolhaDeTeste (Avaliacao_ID, TipoFolha, NomeArquivo, NumeroFolha) "
                                            "VALUES (?, ?, ?, ?) RETURNING ID"))
            && imagem.prepare(QStringLiteral("INSERT INTO ImagemFolha (Folha_ID, Resumo, Dados) VALUES (?, ?, ?)"))
            && teste.prepare(QStringLiteral("INSERT INTO Teste (Folha_ID, Tipo, SubTipo, Mao, X1, Y1, X2, Y2) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID"))
            && elemento.prepare(QStringLiteral("INSERT INTO ElementoGrafico (Teste_ID, Tipo, Estilo, Cor, Espessura, Ordem, X1, Y1, X2, Y2) "
                                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID"))
            && ponto.prepare(QStringLiteral("INSERT INTO PoliLinhaPonto (Elemento_ID, Ordem, X, Y) VALUES (?, ?, ?, ?)"));
        if (!ok) {
            state.SkipWithError("could not prepare the raw statements");
            return;
        }
        // Binds the values by position and executes only while ok still holds; after the first
        // failure, later statements are not run. It returns the first column of the first row, the
        // RETURNING ID, or an empty QVariant when there is no row.
        const auto exec = [&ok](QSqlQuery &q, const QVariantList &valores) {
            for (int i = 0; i < valores.size(); ++i)
                q.bindValue(i, valores[i]);
            ok = ok && q.exec();
            if (!ok)
                std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            return q.next() ? q.value(0) : QVariant();
        };
        // Starting at 1000 puts these sheet numbers, e.g. 910010 for seed 1001, above those of the
        // save benchmark's first thousand seeds.
        int semente = 1000;
        for (auto _ : state) {
            state.PauseTiming();
            std::unique_ptr<TCandidato> c = ArvoreCompleta(TAmbiente::Get().PastaImagens, ++semente);
            // The image files are read back while timing is paused, so only the inserts are
            // measured.
            std::vector<QByteArray> imagens;
            for (int i = 0; i < c->GetAvaliacao()->GetFolhasDeTeste().GetCount(); ++i)
                imagens.push_back(ImagensNoServidor::LerArquivo(TAmbiente::Get().PastaImagens + QLatin1Char('/')
                                                                + c->GetAvaliacao()->GetFolhasDeTeste().GetItems(i)->GetNomeArquivo()));
            state.ResumeTiming();
            // The result of BEGIN resets ok for each iteration.
            ok = Executar(db, QStringLiteral("BEGIN"));
            const QVariant idCandidato = exec(candidato, {c->GetNome()});
            const QVariant idAvaliacao = exec(avaliacao, {idCandidato});
            const TFolhasDeTeste &folhas = c->GetAvaliacao()->GetFolhasDeTeste();
            for (int i = 0; i < folhas.GetCount(); ++i) {
                const TFolhaDeTeste *f = folhas.GetItems(i);
                const QVariant idFolha = exec(folha, {idAvaliacao, TipoFolhaToStr(f->GetTipoFolha()), f->GetNomeArquivo(), f->GetNumeroFolha()});
                exec(imagem, {idFolha, ImagensNoServidor::Resumo(imagens[static_cast<std::size_t>(i)]), imagens[static_cast<std::size_t>(i)]});
                for (int j = 0; j < f->GetTestes().GetCount(); ++j) {
                    const TTeste *t = f->GetTestes().GetItems(j);
                    const QVariant idTeste = exec(teste, {idFolha, TiposDeTesteToStr(t->GetTipoDeTeste()), SubTiposDeTesteToStr(t->GetSubTipo()),
                                                          MaoToStr(t->GetMao()), t->GetX1(), t->GetY1(), t->GetX2(), t->GetY2()});
                    const TElementosTeste &e = t->GetElementos();
                    for (int k = 0; k < e.GetCount(); ++k) {
                        const TElementoGrafico *el = e.GetItems(k);
                        // Ordem is the element's index, and the coordinates are constants.
                        const QVariant idElemento = exec(elemento, {idTeste, TipoDeElementoGraficoToStr(el->GetTipoDeElementoGrafico()),
                                                                    PenStyleToStr(el->GetEstilo()), el->GetCor(), el->GetEspessura(), k,
                                                                    0.0, 0.0, 1.0, 1.0});
                        // Only polylines produce point rows, one per point, with its index as
                        // Ordem.
                        if (const auto *poli = dynamic_cast<const TPoliLinha *>(el))
                            for (int p = 0; p < poli->GetPontos().GetCount(); ++p)
                                exec(ponto, {idElemento, p, poli->GetPontos().GetItems(p)->GetX(), poli->GetPontos().GetItems(p)->GetY()});
                    }
                }
            }
            // COMMIT runs only if every statement succeeded; otherwise the benchmark skips.
            ok = ok && Executar(db, QStringLiteral("COMMIT"));
            if (!ok) {
                state.SkipWithError("raw insert failed");
                return;
            }
        }
    }
    db.close();
}

} // namespace

BENCHMARK(BM_ServidorListar10000Candidatos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PsqlListar10000Candidatos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServidorSalvarAvaliacaoCompleta)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServidorInsercoesBrutas)->Unit(benchmark::kMillisecond);

// The server, if started, is stopped while the application object still exists, before
// configuration is freed.
int main(int argc, char **argv)
{
    PrepararFusoHorario();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // With a filter that runs no server benchmark, Criado stays false and no server is started
    // just to be stopped.
    if (TAmbiente::Criado())
        TAmbiente::Get().Parar();
    FreeConfiguracao();
    return 0;
}
