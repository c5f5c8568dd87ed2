// Persistence through the business service, on real database files:
//  - saving a new complete examinee tree (six sheets, thirty sub-tests, about
//    400 elements and 100 polyline vertices), next to inserting the same rows
//    with raw prepared statements in one transaction (target: the program's
//    save within 3 times the raw figure);
//  - saving the same tree again unchanged (target: no statement; the count
//    is the "comandos" counter, BEGIN and COMMIT aside);
//  - loading the tree;
//  - listing 10,000 examinees (target: under 150 ms);
//  - one tetron lookup.

#include "core/General.h"
#include "../tests/persistence/ArvoreDeTeste.h"

#include "core/Configuracao.h"
#include "core/LoggingConfigurator.h"
#include "model/Interpretacao.h"
#include "persistence/AbstractDAO.h"
#include "persistence/CodigosArmazenados.h"
#include "persistence/DAOFacade.h"
#include "persistence/DAOQuery.h"
#include "services/QVT2Business.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <unistd.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace arvore;

// Runs one statement on the given connection and returns whether it succeeded; on failure it
// prints the SQL and the driver's error text to stderr. Callers chain it with &&, so the first
// failure stops the statements after it.
bool Executar(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

// Stairs with ten vertices on each side, as a careful marking has them.
TTeste *MarcarEscadasCompletas(TFolhaDeTeste &folha, TMao mao, TSubTiposDeTeste subTipo)
{
    // Builds three lines, then twenty 2x2 squares, ten per loop. lado mirrors the x offsets: for i
    // = 0 the first loop puts a square at x 195..197 with lado 1 and at x 5..7 for the right hand
    // (lado -1). The first loop's y falls 10.3 per step, from 139 down to 46.3 at i = 9. The
    // second loop's y rises 10 per step, from 40 up to 130.
    TTeste *teste = NovoTeste(folha, TTiposDeTeste::Escadas, mao, subTipo);
    TElementosTeste &e = teste->GetElementos();
    e.Add(std::make_unique<TReta>(100, 10, 100.5, 150));
    e.Add(std::make_unique<TReta>(10, 130, 190, 130.5));
    e.Add(std::make_unique<TReta>(10, 30.2, 190, 30));
    // -1 only for the right hand; every other hand value gives 1.
    const double lado = mao == TMao::Direita ? -1 : 1;
    for (int i = 0; i < 10; ++i)
        e.Add(std::make_unique<TQuadrado>(100 + lado * (95 - 9 * i), 139 - 10.3 * i, 102 + lado * (95 - 9 * i), 141 - 10.3 * i));
    for (int i = 0; i < 10; ++i)
        e.Add(std::make_unique<TQuadrado>(100 - lado * (5 + 9.2 * i), 40 + 10 * i, 102 - lado * (5 + 9.2 * i), 42 + 10 * i));
    return teste;
}

// The complete assessment: every sub-test of both hands, zigzags of 25
// vertices, parallels of 45 lines, stairs of 20 steps; six interpretations.
std::unique_ptr<TCandidato> ArvoreCompleta(int *elementos = nullptr, int *vertices = nullptr)
{
    // Sheets get consecutive numbers from this starting value, one per sheet type.
    auto c = NovoCandidato();
    TAvaliacao &a = *c->GetAvaliacao();
    int32_t numero = 837501;
    // For each sheet type, each test type with its marker, each subtype that TesteAdmitido accepts
    // for that sheet, and both hands, one test is marked. Zigzags, parallels and stairs get the
    // denser markings. Every other type uses its standard marker.
    for (TTipoFolha tipoFolha : TODOS_TIPOS_FOLHA) {
        TFolhaDeTeste *folha = NovaFolha(a, tipoFolha, numero++);
        for (const auto &[tipo, marcador] : Marcadores()) {
            for (TSubTiposDeTeste subTipo : TODOS_SUBTIPOS_DE_TESTE) {
                if (!TesteAdmitido(tipoFolha, tipo, subTipo))
                    continue;
                for (TMao mao : TODAS_MAOS) {
                    if (tipo == TTiposDeTeste::ZigueZague)
                        MarcarZigZag(*folha, mao, subTipo, 25);
                    else if (tipo == TTiposDeTeste::Paralelas)
                        MarcarParalelas(*folha, mao, subTipo, 45);
                    else if (tipo == TTiposDeTeste::Escadas)
                        MarcarEscadasCompletas(*folha, mao, subTipo);
                    else
                        marcador(*folha, mao, subTipo);
                }
            }
        }
    }
    // The loop starts at 1, so interpretation type 0 keeps no description.
    for (int t = 1; t < QTD_TIPOS_DE_INTERPRETACAO; ++t)
        a.GetInterpretacoes()
            .ObterInterpretacaoPeloTipo(static_cast<TTipoDeInterpretacao>(t))
            ->SetDescricao(QStringLiteral("Interpretação %1 do avaliador, com algumas frases de texto.").arg(t));

    // Counts are taken from the finished tree rather than while building it. Elements are counted
    // over every test of every sheet, and vertices only for polylines. Null out-pointers simply
    // skip reporting.
    int qtdElementos = 0;
    int qtdVertices = 0;
    for (int i = 0; i < a.GetFolhasDeTeste().GetCount(); ++i) {
        const TTestes &testes = a.GetFolhasDeTeste().GetItems(i)->GetTestes();
        for (int j = 0; j < testes.GetCount(); ++j) {
            const TElementosTeste &e = testes.GetItems(j)->GetElementos();
            qtdElementos += e.GetCount();
            for (int k = 0; k < e.GetCount(); ++k)
                if (const auto *poli = dynamic_cast<const TPoliLinha *>(e.GetItems(k)))
                    qtdVertices += poli->GetPontos().GetCount();
        }
    }
    if (elementos)
        *elementos = qtdElementos;
    if (vertices)
        *vertices = qtdVertices;
    return c;
}

// An installation in a temporary folder: Dorv.ini, the image folder, the
// main database (created by the first business call) and a tetron database
// of 17,500 ranges indexed as the shipped one.
class TAmbiente
{
public:
    // A function-local static, built on the first call, which EXIGE_AMBIENTE makes in whichever
    // benchmark runs first. Its temporary folder lives until the program exits.
    static TAmbiente &Get()
    {
        static TAmbiente ambiente;
        return ambiente;
    }

    QString Pasta() const { return FDir.path(); }
    // Set only as the constructor's last step. Any earlier failure returns early and leaves it
    // false, so every benchmark skips.
    bool Pronto = false;

private:
    // FDir is a member, so the temporary folder already exists when this body runs.
    TAmbiente()
    {
        const QString imagens = FDir.filePath(QStringLiteral("Avaliacoes"));
        const QString banco = FDir.filePath(QStringLiteral("Dorv.dat"));
        const QString tetrons = FDir.filePath(QStringLiteral("Tetrons.dat"));
        QDir().mkpath(imagens);
        // The tetron database is written before the ini that points at it.
        if (!CriarTetrons(tetrons))
            return;
        QFile ini(FDir.filePath(QStringLiteral("Dorv.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            return;
        // The ini points the program at the image folder, the main database and the tetron
        // database, all inside the temporary folder.
        ini.write(QStringLiteral("[Geral]\r\nDirAvaliacao=%1\r\nDATFile=%2\r\nDATTetronFile=%3\r\n").arg(imagens, banco, tetrons).toUtf8());
        ini.close();
        // Logging, configuration and facade are torn down so that the next DAOFacade() call reads
        // this ini instead of any earlier one. The call at the end builds the facade from it.
        TLoggingConfigurator::Shutdown();
        SetIniFileName(ini.fileName());
        FreeConfiguracao();
        FreeDAOFacade();
        DAOFacade();
        Pronto = true;
    }

    // Uses its own named connection so the program's connections are untouched. The inner block
    // destroys the database handle and the query before removeDatabase, which otherwise would find
    // the connection still in use.
    static bool CriarTetrons(const QString &caminho)
    {
        bool ok = true;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench.tetrons"));
            db.setDatabaseName(caminho);
            ok = db.open();
            // Each step runs only if every earlier one succeeded. The rows are then inserted
            // inside the explicit transaction opened here.
            ok = ok && Executar(db, QStringLiteral("CREATE TABLE TabTetrons (Tabela VARCHAR(3), Descricao VARCHAR(100))"))
                && Executar(db, QStringLiteral("INSERT INTO TabTetrons VALUES ('BEN', 'Bench')"))
                && Executar(db, QStringLiteral("CREATE TABLE Tetrons (Tabela VARCHAR(3), Variavel VARCHAR(10), Tipo CHAR(2), SubTipo "
                                               "CHAR(2), Mao CHAR(1), Fx_Inicial INTEGER, Fx_Final INTEGER, Tetron INTEGER)"))
                && Executar(db, QStringLiteral("BEGIN"));
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO Tetrons VALUES ('BEN', ?, ?, ?, ?, ?, ?, ?)"));
            // Every combination of variable, test type, one of five subtype codes and hand gets 25
            // rows, for k from -12 to 12. Once ok turns false, the inner condition stops inserting
            // while the outer loops just run out.
            for (TVariavelTetron v : TODAS_VARIAVEIS_TETRON)
                for (TTiposDeTeste t : TODOS_TIPOS_DE_TESTE)
                    for (const char *s : {"NE", "EF", "EP", "AC", "DC"})
                        for (TMao m : TODAS_MAOS)
                            for (int k = -12; ok && k <= 12; ++k) {
                                // Values are bound by position, in the order of the seven
                                // placeholders.
                                q.addBindValue(VariavelTetronToStr(v));
                                q.addBindValue(TiposDeTesteToStr(t));
                                q.addBindValue(QString::fromLatin1(s));
                                q.addBindValue(MaoToStr(m));
                                // Each range covers k*10-5 to k*10+4, so k = 4 gives [35, 44] with
                                // tetron 4. The two end ranges reach ±100000, so values beyond
                                // ±125 still find a row.
                                q.addBindValue(k == -12 ? -100000 : k * 10 - 5);
                                q.addBindValue(k == 12 ? 100000 : k * 10 + 4);
                                q.addBindValue(k);
                                ok = q.exec();
                            }
            // The prepared statement is finished before the COMMIT.
            q.finish();
            // The index is built after the bulk insert and commit, on the lookup columns with
            // Fx_Inicial last.
            ok = ok && Executar(db, QStringLiteral("COMMIT"))
                && Executar(db, QStringLiteral("CREATE INDEX XIF1Tetrons ON Tetrons (Tabela, Variavel, Tipo, SubTipo, Mao, Fx_Inicial)"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench.tetrons"));
        return ok;
    }

    // Deleted with its contents when the singleton is destroyed at program exit.
    QTemporaryDir FDir;
};

// Used as the first statement of a benchmark. Its first use also builds the installation.
#define EXIGE_AMBIENTE(state)                                                                                                   \
    if (!TAmbiente::Get().Pronto) {                                                                                             \
        state.SkipWithError("could not prepare the installation");                                                              \
        return;                                                                                                                 \
    }

// ------------------------------------------------------------ saving a new tree

void BM_SalvarArvoreNova(benchmark::State &state)
{
    // Building and freeing the tree are paused out, so only SaveCandidato is timed. Each iteration
    // saves a fresh examinee, so the main database grows run by run. The counters report the last
    // tree built.
    EXIGE_AMBIENTE(state)
    int elementos = 0;
    int vertices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TCandidato> c = ArvoreCompleta(&elementos, &vertices);
        state.ResumeTiming();
        TQVT2Business::SaveCandidato(*c);
        state.PauseTiming();
        c.reset();
        state.ResumeTiming();
    }
    state.counters["elementos"] = elementos;
    state.counters["vertices"] = vertices;
}

// The same rows through raw prepared statements, bound by position, with
// the engine's last row identifier: what a save cannot do faster than.
class TInsercaoBruta
{
public:
    // Writes to its own file through its own named connection, so the program's database is not
    // disturbed.
    explicit TInsercaoBruta(const QString &caminho)
    {
        FDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench.bruto"));
        FDb.setDatabaseName(caminho);
        FDb.open();
        // The program's own schema, so that constraints and indexes cost the same.
        {
            // A temporary facade connected to the same file lays down the program's schema.
            // Preparing comes after this block because the statements need the tables to exist.
            TDAOFacade facade;
            facade.GetConnection().SetDatabase(caminho);
            facade.GetConnection().Connect();
        }
        // Each statement is prepared once and reused for every row. A failed prepare leaves FOk
        // false.
        Preparar(FCandidato, "INSERT INTO Candidato (Nome, TipoDocumento, Documento, DataNascimento, Naturalidade, Sexo, EstadoCivil, "
                             "GrauDeInstrucao, Profissao, MaoDominante, JaFezOTeste, ParaQueFez, UtilizaAlgumMedicamento, "
                             "MedicamentosUtilizados) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Preparar(FAvaliacao, "INSERT INTO Avaliacao (Candidato_ID, DataAplicacaoDoTeste, TipoAplicacao, CompreendeuAsIntrucoesDoTeste, "
                             "ComportamentoDuranteTeste, NomeAvaliador, PsicologoResponsavel, CRP, DataInclusao, HorarioAplicacao, "
                             "DuracaoAplicacao, QtdDiasAplicacao, Status, MotivoAvaliacao, OutroMotivo, Observacao, Bloqueada, Grupo_ID, "
                             "TabelaTetron_ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Preparar(FFolha, "INSERT INTO FolhaDeTeste (Avaliacao_ID, TipoFolha, NomeArquivo, NumeroFolha) VALUES (?, ?, ?, ?)");
        Preparar(FTeste, "INSERT INTO Teste (Folha_ID, Tipo, SubTipo, Mao, DP, DS, CLMax, CLMin, X1, Y1, X2, Y2) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Preparar(FElemento, "INSERT INTO ElementoGrafico (Teste_ID, Tipo, Estilo, Cor, Nome, Espessura, Ordem, X1, Y1, X2, Y2) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Preparar(FPonto, "INSERT INTO PoliLinhaPonto (Elemento_ID, Ordem, X, Y) VALUES (?, ?, ?, ?)");
        Preparar(FInterpretacao, "INSERT INTO Interpretacao (Avaliacao_ID, TipoDeInterpretacao, Descricao) VALUES (?, ?, ?)");
    }

    // The queries are released first, because removeDatabase expects no query to still use the
    // connection.
    ~TInsercaoBruta()
    {
        for (QSqlQuery *q : {&FCandidato, &FAvaliacao, &FFolha, &FTeste, &FElemento, &FPonto, &FInterpretacao})
            *q = QSqlQuery();
        FDb.close();
        FDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bench.bruto"));
    }

    bool Ok() const { return FOk; }

    // The measure columns, computed once beforehand: only the writing is timed.
    void Medidas(TCandidato &c)
    {
        TFolhasDeTeste &folhas = c.GetAvaliacao()->GetFolhasDeTeste();
        for (int i = 0; i < folhas.GetCount(); ++i)
            for (int j = 0; j < folhas.GetItems(i)->GetTestes().GetCount(); ++j) {
                TTeste *t = folhas.GetItems(i)->GetTestes().GetItems(j);
                std::array<QVariant, 4> m;
                const TVariaveisTeste v = t->ListaVariaveis();
                for (std::size_t k = 0; k < m.size() && k < v.size(); ++k)
                    m[k] = v[k].Valor;
                FMedidas[t] = m;
            }
    }

    // Everything goes inside one transaction. Each parent row's lastInsertId becomes the foreign
    // key of its children: examinee, then assessment, then sheets, then tests, then elements, then
    // vertices. FOk is reset by BEGIN, stays false after any failed insert, and COMMIT runs only
    // while it is still true.
    bool Inserir(const TCandidato &c)
    {
        FOk = Executar(FDb, QStringLiteral("BEGIN TRANSACTION;"));
        // JaFezOTeste, UtilizaAlgumMedicamento and MedicamentosUtilizados are fixed values here,
        // not fields read from the examinee.
        Exec(FCandidato, {c.GetNome(), c.GetTipoDocumento(), c.GetDocumento(), TDAOQuery::DateTimeToSQL(c.GetDataNascimento()),
                          c.GetNaturalidade(), SexoToStr(c.GetSexo()), c.GetEstadoCivil(), c.GetGrauDeInstrucao(), c.GetProfissao(),
                          MaoToStr(c.GetMaoDominante()), QStringLiteral("Y"), c.GetParaQueFez(), QStringLiteral("N"), QVariant()});
        const QVariant idCandidato = FCandidato.lastInsertId();
        const TAvaliacao &a = *c.GetAvaliacao();
        Exec(FAvaliacao, {idCandidato, TDAOQuery::DateTimeToSQL(a.GetDataAplicacaoDoTeste()), QStringLiteral("C"), QStringLiteral("N"),
                          a.GetComportamentoDuranteTeste(), a.GetNomeAvaliador(), a.GetPsicologoResponsavel(), a.GetCRP(),
                          TDAOQuery::DateTimeToSQL(a.GetDataInclusao()), a.GetHorarioAplicacao(), a.GetDuracaoAplicacao(),
                          a.GetQtdDiasAplicacao(), QStringLiteral("C"), a.GetMotivoAvaliacao(), QVariant(), QVariant(), QStringLiteral("N"),
                          a.GetGrupo_ID(), a.GetTabelaTetronID()});
        const QVariant idAvaliacao = FAvaliacao.lastInsertId();
        const TFolhasDeTeste &folhas = a.GetFolhasDeTeste();
        for (int i = 0; i < folhas.GetCount(); ++i) {
            const TFolhaDeTeste *f = folhas.GetItems(i);
            Exec(FFolha, {idAvaliacao, TipoFolhaToStr(f->GetTipoFolha()), f->GetNomeArquivo(), f->GetNumeroFolha()});
            const QVariant idFolha = FFolha.lastInsertId();
            for (int j = 0; j < f->GetTestes().GetCount(); ++j) {
                TTeste *t = f->GetTestes().GetItems(j);
                // operator[] on a test missing from the map would insert and bind four nulls.
                const std::array<QVariant, 4> &m = FMedidas[t];
                Exec(FTeste, {idFolha, TiposDeTesteToStr(t->GetTipoDeTeste()), SubTiposDeTesteToStr(t->GetSubTipo()),
                              MaoToStr(t->GetMao()), m[0], m[1], m[2], m[3], t->GetX1(), t->GetY1(), t->GetX2(), t->GetY2()});
                const QVariant idTeste = FTeste.lastInsertId();
                const TElementosTeste &e = t->GetElementos();
                for (int k = 0; k < e.GetCount(); ++k) {
                    const TElementoGrafico *el = e.GetItems(k);
                    // Lines and squares store their two corner points. Other elements, such as
                    // polylines, leave the four coordinate columns null.
                    QVariantList coords{QVariant(), QVariant(), QVariant(), QVariant()};
                    if (const auto *r = dynamic_cast<const TReta *>(el))
                        coords = {r->GetP1().GetX(), r->GetP1().GetY(), r->GetP2().GetX(), r->GetP2().GetY()};
                    else if (const auto *q = dynamic_cast<const TQuadrado *>(el))
                        coords = {q->GetP1().GetX(), q->GetP1().GetY(), q->GetP2().GetX(), q->GetP2().GetY()};
                    // Seven fixed values plus the four coordinates fill the eleven placeholders. k
                    // becomes the Ordem column.
                    Exec(FElemento, QVariantList{idTeste, TipoDeElementoGraficoToStr(el->GetTipoDeElementoGrafico()),
                                                 PenStyleToStr(el->GetEstilo()), el->GetCor(), QVariant(), el->GetEspessura(), k}
                                        + coords);
                    // Each polyline's vertices go to PoliLinhaPonto under the element's new id,
                    // with p as their order.
                    if (const auto *poli = dynamic_cast<const TPoliLinha *>(el)) {
                        const QVariant idElemento = FElemento.lastInsertId();
                        for (int p = 0; p < poli->GetPontos().GetCount(); ++p)
                            Exec(FPonto, {idElemento, p, poli->GetPontos().GetItems(p)->GetX(), poli->GetPontos().GetItems(p)->GetY()});
                    }
                }
            }
        }
        const TInterpretacoes &interpretacoes = a.GetInterpretacoes();
        for (int i = 0; i < interpretacoes.GetCount(); ++i)
            Exec(FInterpretacao, {idAvaliacao, TipoDeInterpretacaoToStr(interpretacoes.GetItems(i)->GetTipoDeInterpretacao()),
                                  interpretacoes.GetItems(i)->GetDescricao()});
        FOk = FOk && Executar(FDb, QStringLiteral("COMMIT;"));
        return FOk;
    }

private:
    // Because of the &&, no statement is prepared after the first failure.
    void Preparar(QSqlQuery &q, const char *sql)
    {
        q = QSqlQuery(FDb);
        FOk = FOk && q.prepare(QString::fromLatin1(sql));
    }

    // Binds values to positions 0 to n-1, so the list must match the statement's placeholders one
    // for one. A failure is printed and recorded, and the remaining inserts still run.
    void Exec(QSqlQuery &q, const QVariantList &valores)
    {
        for (int i = 0; i < valores.size(); ++i)
            q.bindValue(i, valores[i]);
        if (!q.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            FOk = false;
        }
    }

    // One connection, seven prepared statements, the measures computed beforehand, and the running
    // success flag.
    QSqlDatabase FDb;
    QSqlQuery FCandidato, FAvaliacao, FFolha, FTeste, FElemento, FPonto, FInterpretacao;
    std::map<const TTeste *, std::array<QVariant, 4>> FMedidas;
    bool FOk = true;
};

// The tree and its measures are built once, outside the timed loop. Every iteration inserts the
// same tree again as new rows in Bruto.dat.
void BM_InserirLinhasBrutas(benchmark::State &state)
{
    EXIGE_AMBIENTE(state)
    std::unique_ptr<TCandidato> c = ArvoreCompleta();
    TInsercaoBruta bruta(TAmbiente::Get().Pasta() + QStringLiteral("/Bruto.dat"));
    bruta.Medidas(*c);
    // Medidas does not change FOk, so this checks the prepares made in the constructor.
    if (!bruta.Ok()) {
        state.SkipWithError("could not prepare the raw statements");
        return;
    }
    for (auto _ : state) {
        if (!bruta.Inserir(*c)) {
            state.SkipWithError("raw insert failed");
            return;
        }
    }
}

// ------------------------------------------------------------ unchanged, load

int32_t IdArvoreSalva()
{
    // The lambda runs once, on the first call. The unchanged-save and load benchmarks therefore
    // share one saved tree.
    static int32_t id = [] {
        std::unique_ptr<TCandidato> c = ArvoreCompleta();
        TQVT2Business::SaveCandidato(*c);
        return c->GetID();
    }();
    return id;
}

// The tree is loaded once and then saved over and over without changes.
void BM_SalvarArvoreSemMudancas(benchmark::State &state)
{
    EXIGE_AMBIENTE(state)
    std::unique_ptr<TCandidato> c = TQVT2Business::LoadCandidato(IdArvoreSalva());
    // Read after loading, so the statements of the load itself are not counted. The difference
    // covers all iterations together.
    const uint64_t antes = TAbstractDAO::GetQtdComandosExecutados();
    for (auto _ : state)
        TQVT2Business::SaveCandidato(*c);
    const uint64_t comandos = TAbstractDAO::GetQtdComandosExecutados() - antes;
    state.counters["comandos"] = static_cast<double>(comandos);
    // Any statement over the whole run marks the benchmark as failed.
    if (comandos != 0)
        state.SkipWithError("an unchanged tree ran statements");
}

// The loaded tree is destroyed inside the timed loop, so freeing it counts here, unlike in the
// listing.
void BM_CarregarArvore(benchmark::State &state)
{
    EXIGE_AMBIENTE(state)
    const int32_t id = IdArvoreSalva();
    for (auto _ : state) {
        std::unique_ptr<TCandidato> c = TQVT2Business::LoadCandidato(id);
        benchmark::DoNotOptimize(c.get());
    }
}

// ------------------------------------------------------------ listing, lookup

void BM_Listar10000Candidatos(benchmark::State &state)
{
    // Uses its own file and facade rather than the installation's global one.
    EXIGE_AMBIENTE(state)
    const QString caminho = TAmbiente::Get().Pasta() + QStringLiteral("/Lista.dat");
    // The framework may call this more than once: start from a new file each time.
    QFile::remove(caminho);
    // A local facade, so this file never becomes the database of the business service.
    TDAOFacade facade;
    facade.GetConnection().SetDatabase(caminho);
    facade.GetConnection().Connect();
    {
        // 9,998 examinees besides the two demonstration ones.
        TDAOConnection &conexao = facade.GetConnection();
        // All 19,996 saves share one transaction.
        conexao.StartTransaction();
        for (int i = 0; i < 9998; ++i) {
            // Since 7919 and 9998 share no factor, i from 0 to 9997 yields each number once,
            // padded to five digits. The rows therefore arrive out of name order: i = 1 gives
            // "Candidato 07919" and i = 2 gives "Candidato 05840".
            auto c = NovoCandidato(QStringLiteral("Candidato %1").arg((i * 7919) % 9998, 5, 10, QLatin1Char('0')));
            // Dates as a real archive has them: births over decades,
            // applications over a few years, inclusions to the second.
            c->SetDataNascimento(Data(1950, 1, 1).addDays((i * 37) % 20000));
            // Application days cycle every 1500 days. Inclusion is 28800 s plus up to 29999 s
            // after it: for i = 1 that is 28931 s.
            const QDateTime aplicacao = Data(2015, 1, 1).addDays(i % 1500);
            c->GetAvaliacao()->SetDataAplicacaoDoTeste(aplicacao);
            c->GetAvaliacao()->SetDataInclusao(aplicacao.addSecs(28800 + (i * 131) % 30000));
            facade.GetCandidatoDAO().Save(*c);
            facade.GetAvaliacaoDAO().Save(*c->GetAvaliacao());
        }
        conexao.CommitTransaction();
    }
    // The count comes from the last iteration.
    int quantidade = 0;
    for (auto _ : state) {
        // A fresh list, as the main window fills; freeing it is not listing.
        auto lista = std::make_unique<TCandidatos>();
        facade.FindCandidatosAll(*lista, 0, 0);
        quantidade = lista->GetCount();
        state.PauseTiming();
        lista.reset();
        state.ResumeTiming();
    }
    state.counters["candidatos"] = quantidade;
}

// Looks up the "BEN" table that CriarTetrons filled. Only the last iteration's result is checked.
void BM_BuscarTetron(benchmark::State &state)
{
    EXIGE_AMBIENTE(state)
    int32_t tetron = 0;
    for (auto _ : state)
        tetron = TQVT2Business::GetTetron(QStringLiteral("BEN"), TMao::Direita, TVariavelTetron::DPs, TTiposDeTeste::ZigueZague,
                                          TSubTiposDeTeste::Egocifugo, 37);
    // 37 falls into [35, 44]: tetron 4.
    if (tetron != 4)
        state.SkipWithError("wrong tetron");
}

} // namespace

// Registration order is the run order, and the unit only changes how times are displayed.
BENCHMARK(BM_SalvarArvoreNova)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InserirLinhasBrutas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalvarArvoreSemMudancas)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CarregarArvore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Listar10000Candidatos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuscarTetron)->Unit(benchmark::kMicrosecond);

namespace {

// The console table, then the figures the targets are about.
class TRelatorio : public benchmark::ConsoleReporter
{
public:
    // Uses colour only when stdout is a terminal.
    TRelatorio()
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_Color : OO_None)
    {
    }

    // Stores the mean wall-clock seconds per iteration for each function. Aggregate runs and
    // failed runs are left out, and a later run of the same name overwrites an earlier one.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred)
                FSegundos[run.run_name.function_name] = run.real_accumulated_time / static_cast<double>(run.iterations);
        }
    }

    // tempo returns -1 for a benchmark that did not run or failed, so a line prints only when its
    // figures exist. For example, a save of 0.030 s against raw inserts of 0.012 s prints 2.50
    // times. A listing of 0.120 s prints 120.0 ms.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto tempo = [this](const char *nome) {
            const auto it = FSegundos.find(nome);
            return it == FSegundos.end() ? -1.0 : it->second;
        };
        const double salvar = tempo("BM_SalvarArvoreNova");
        const double bruto = tempo("BM_InserirLinhasBrutas");
        if (salvar > 0 && bruto > 0)
            std::printf("Save of a new tree: %.2f times the raw inserts (limit 3)\n", salvar / bruto);
        const double listar = tempo("BM_Listar10000Candidatos");
        if (listar > 0)
            std::printf("Listing of 10,000 examinees: %.1f ms (limit 150 ms)\n", listar * 1000);
    }

private:
    // Mean seconds per iteration, by benchmark function name.
    std::map<std::string, double> FSegundos;
};

} // namespace

// The time zone is set before anything reads dates. The QCoreApplication must exist for the Qt SQL
// drivers. The facade and configuration are freed while it is still alive, and the singleton's
// temporary folder goes after main returns.
int main(int argc, char **argv)
{
    PrepararFusoHorario();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TRelatorio relatorio;
    benchmark::RunSpecifiedBenchmarks(&relatorio);
    benchmark::Shutdown();
    FreeDAOFacade();
    FreeConfiguracao();
    return 0;
}
