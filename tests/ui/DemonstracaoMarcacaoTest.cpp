// End to end: every sub-test of both demonstration examinees marked through
// the analysis step by replaying the truth files of the demonstration sheets,
// then read back with dorv-cli as the user would. The sheets are generated
// with the default seed, or taken from DORV_FOLHAS_DEMONSTRACAO when it names
// a folder (for instance sheets of another seed).

#include "InstalacaoDemonstracao.h"
#include "TestSupport.h"

#include "core/Configuracao.h"
#include "core/General.h"
#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/FolhaDeTeste.h"
#include "model/Teste.h"
#include "persistence/CodigosArmazenados.h"
#include "persistence/DAOFacade.h"
#include "services/QVT2Business.h"
#include "ui/assistente/FrmPasso3.h"
#include "ui/ajuda/ReproducaoMarcacao.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Values by examinee, sheet number, test type, sub-type and hand, then by
// the names the analysis lists.
using TValoresPorSubteste = QMap<QString, QMap<QString, double>>;

// Joins the five parts with '/'. For example, examinee 1, sheet 3 gives "1/3/" followed by type,
// sub-type and hand. The dorv-cli check builds the same format from its JSON fields, so the two
// must match.
QString Chave(int32_t candidato, int32_t folha, const QString &tipo, const QString &subtipo, const QString &mao)
{
    return QStringLiteral("%1/%2/%3/%4/%5").arg(candidato).arg(folha).arg(tipo, subtipo, mao);
}

class DemonstracaoMarcacao : public ::testing::Test
{
protected:
    // Preparar returns an empty string on success and the error text otherwise. Raiz and Ini are
    // copied out, so the subclass that prepares differently fills the same fields.
    void SetUp() override
    {
        const QString erro = FInstalacao.Preparar();
        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
        Raiz = FInstalacao.Raiz;
        Ini = FInstalacao.Ini;
    }

    RExecucao Cli(const QStringList &argumentos)
    {
        // Runs dorv-cli from the test binary's own folder, always with this installation's ini
        // appended.
        return Rodar(QCoreApplication::applicationDirPath() + QStringLiteral("/dorv-cli"),
                     argumentos + QStringList{QStringLiteral("--ini"), Ini});
    }

    // Plays every truth file of both demonstration examinees of the
    // installation configured now through the analysis step, each sheet as
    // a whole; gives the truth's values and those each sub-test stored.
    static void ReproduzirTudo(TValoresPorSubteste &verdade, TValoresPorSubteste &armazenados)
    {
        // Examinees 1 and 2 are the two demonstration examinees, each loaded anew from the
        // installation configured now.
        for (int32_t id : {1, 2}) {
            std::unique_ptr<TCandidato> candidato = TQVT2Business::LoadCandidato(id);
            QWidget janela;
            auto *layout = new QVBoxLayout(&janela);
            layout->setContentsMargins(0, 0, 0, 0);
            auto *tela = new TfrmPasso3(&janela);
            layout->addWidget(tela);
            tela->SetCandidato(candidato.get());
            // The screen is placed in a window that is sized, shown and given an event pass before
            // FormActivate, so it is laid out at that size before the replay marks by pixel.
            janela.resize(1280, 900);
            janela.show();
            QApplication::processEvents();
            tela->FormActivate();

            TReproducaoMarcacao reproducao(*tela);
            QStringList informados;
            // Anything the replay reports is collected, and the list must stay empty across all of
            // the examinee's sheets.
            reproducao.SetAoInformar([&](const QString &linha) { informados << linha; });
            TFolhasDeTeste &folhas = candidato->GetAvaliacao()->GetFolhasDeTeste();
            // Each demonstration examinee has 7 sheets; the ASSERT stops before indexing a
            // different count.
            ASSERT_EQ(folhas.GetCount(), 7);
            for (int i = 0; i < folhas.GetCount(); ++i) {
                TFolhaDeTeste &folha = *folhas.GetItems(i);
                // Each sheet's truth file is found from its image's full path and must exist.
                const QString arquivo = RFolhaVerdade::ArquivoDaImagem(folha.GetNomeArquivoCompleto());
                ASSERT_TRUE(QFileInfo::exists(arquivo)) << arquivo.toStdString();
                const RFolhaVerdade v = RFolhaVerdade::Ler(arquivo);
                for (const RSubtesteVerdade &s : v.Subtestes) {
                    // Truth values are keyed per sub-test with the same Chave as the stored ones,
                    // so the two maps can be compared key by key.
                    verdade.insert(Chave(id, folha.GetNumeroFolha(), TiposDeTesteToStr(s.Tipo), SubTiposDeTesteToStr(s.SubTipo),
                                         MaoToStr(s.Mao)),
                                   s.Valores);
                }
                // Nothing is left out: each sub-test of a hand is on one sheet only.
                const QString falha = reproducao.ReproduzirFolha(folha, v);
                ASSERT_EQ(falha, QString()) << folha.GetNomeArquivo().toStdString();
                // Every sub-test the truth file lists for the sheet must have been replayed.
                EXPECT_EQ(reproducao.GetQtdReproduzidos(), static_cast<int>(v.Subtestes.size())) << folha.GetNomeArquivo().toStdString();
            }
            EXPECT_EQ(informados, QStringList());
            // Completeness is read only after all seven sheets are replayed.
            for (int i = 0; i < folhas.GetCount(); ++i) {
                TFolhaDeTeste &folha = *folhas.GetItems(i);
                // Every sheet shows as complete once the last one is marked.
                EXPECT_EQ(tela->NodeDaFolha(&folha)->data(0, Qt::UserRole + 1).toInt(), 0) << folha.GetNomeArquivo().toStdString();
                for (int t = 0; t < folha.GetTestes().GetCount(); ++t) {
                    TTeste &teste = *folha.GetTestes().GetItems(t);
                    // operator[] creates the entry, so a sub-test with no variables still counts
                    // as one key.
                    QMap<QString, double> &valores = armazenados[Chave(id, folha.GetNumeroFolha(), TiposDeTesteToStr(teste.GetTipoDeTeste()),
                                                                        SubTiposDeTesteToStr(teste.GetSubTipo()), MaoToStr(teste.GetMao()))];
                    for (const RVariavelTeste &var : teste.ListaVariaveis())
                        valores.insert(var.Nome, var.Valor);
                }
            }
        }
    }

    TInstalacaoDemonstracao FInstalacao;
    QString Raiz;
    QString Ini;
};

} // namespace

TEST_F(DemonstracaoMarcacao, EverySubTestOfBothExamineesReplaysToTheTruthValues)
{
    TValoresPorSubteste esperados, armazenados;
    ReproduzirTudo(esperados, armazenados);
    ASSERT_FALSE(HasFatalFailure());
    // 60 sub-tests across the two examinees' 14 sheets.
    EXPECT_EQ(armazenados.size(), 60);
    // The shared tables and the facade are released before dorv-cli, a separate process, reads the
    // same database.
    TQVT2Business::FreeTabelasTetrons();
    FreeDAOFacade();

    const RExecucao medidas = Cli({QStringLiteral("medidas"), QStringLiteral("--formato"), QStringLiteral("json")});
    ASSERT_EQ(medidas.Codigo, 0) << medidas.Erros.toStdString();
    const QJsonArray linhas = QJsonDocument::fromJson(medidas.Saida.toUtf8()).array();
    int comparados = 0;
    int linhasDemonstracao = 0;
    // The replay checks that each mark and the area fall on their very
    // pixels: only the arithmetic may differ.
    const double tolerancia = 1e-3;
    for (const QJsonValue &l : linhas) {
        const QJsonObject o = l.toObject();
        const int candidato = o.value(QStringLiteral("candidato")).toInt();
        // Rows of other examinees are skipped and not counted.
        if (candidato != 1 && candidato != 2)
            continue;
        ++linhasDemonstracao;
        EXPECT_TRUE(o.value(QStringLiteral("erro")).isNull());
        const QJsonObject teste = o.value(QStringLiteral("teste")).toObject();
        const QString chave = QStringLiteral("%1/%2/%3/%4/%5")
                                  .arg(candidato)
                                  .arg(o.value(QStringLiteral("folha")).toObject().value(QStringLiteral("numero")).toInt())
                                  .arg(teste.value(QStringLiteral("tipo")).toString(), teste.value(QStringLiteral("subtipo")).toString(),
                                       teste.value(QStringLiteral("mao")).toString());
        // Every demonstration row must match a truth key; ASSERT stops here, because looking up a
        // missing key would give an empty map.
        ASSERT_TRUE(esperados.contains(chave)) << chave.toStdString();
        const QMap<QString, double> valores = esperados.value(chave);
        for (const QJsonValue &v : o.value(QStringLiteral("variaveis")).toArray()) {
            const QJsonObject variavel = v.toObject();
            const QString nome = variavel.value(QStringLiteral("nome")).toString();
            // Variables the truth does not list are skipped, so only truth values are compared and
            // counted.
            if (!valores.contains(nome))
                continue;
            EXPECT_NEAR(variavel.value(QStringLiteral("valor")).toDouble(), valores.value(nome), tolerancia)
                << chave.toStdString() << ' ' << nome.toStdString();
            ++comparados;
        }
    }
    EXPECT_EQ(linhasDemonstracao, 60);
    // More than 100 values compared, so a run that matched almost nothing does not pass.
    EXPECT_GT(comparados, 100);

    {
        // A named connection inside its own block, so db and q are destroyed before
        // removeDatabase, as Qt requires.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("demonstracao"));
        db.setDatabaseName(Raiz + QStringLiteral("/Dorv.dat"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT Candidato_ID, Status FROM Avaliacao WHERE Candidato_ID IN (1, 2) ORDER BY Candidato_ID")));
        int completas = 0;
        while (q.next())
            completas += q.value(1).toString() == QLatin1String("C") ? 1 : 0;
        EXPECT_EQ(completas, 2);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("demonstracao"));

    for (int id : {1, 2}) {
        const QString pdf = Raiz + QStringLiteral("/registro%1.pdf").arg(id);
        // Each examinee's record PDF must be written, exit code 0 and more than 1000 bytes.
        const RExecucao r = Cli({QStringLiteral("folha-registro"), QStringLiteral("--candidato"), QString::number(id),
                                 QStringLiteral("--saida"), pdf, QStringLiteral("--tabela"), QStringLiteral("DEM")});
        EXPECT_EQ(r.Codigo, 0) << r.Erros.toStdString();
        EXPECT_GT(QFileInfo(pdf).size(), 1000);
    }
}

TEST_F(DemonstracaoMarcacao, SheetsAt600DpiReplayToTheValuesOf150Dpi)
{
    TValoresPorSubteste verdade150, valores150;
    ReproduzirTudo(verdade150, valores150);
    ASSERT_FALSE(HasFatalFailure());

    // The first installation is released before a second one is prepared with --dpi 600, because
    // ReproduzirTudo works on whichever installation is configured at that moment.
    TQVT2Business::FreeTabelasTetrons();
    FreeDAOFacade();
    TInstalacaoDemonstracao fina;
    const QString erro = fina.Preparar(true, {QStringLiteral("--dpi"), QStringLiteral("600")});
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    TValoresPorSubteste verdade600, valores600;
    ReproduzirTudo(verdade600, valores600);
    ASSERT_FALSE(HasFatalFailure());

    // The same sub-tests, each with the same values to the rounding the
    // screen shows.
    ASSERT_EQ(valores600.keys(), valores150.keys());
    // The same 60 keys, and each variable within ToleranciaListada of its 150 dpi value.
    EXPECT_EQ(valores600.size(), 60);
    int comparados = 0;
    for (auto it = valores150.begin(); it != valores150.end(); ++it) {
        const QMap<QString, double> &fino = valores600[it.key()];
        EXPECT_EQ(fino.keys(), it.value().keys()) << it.key().toStdString();
        for (auto v = it.value().begin(); v != it.value().end(); ++v) {
            EXPECT_NEAR(fino.value(v.key()), v.value(), TReproducaoMarcacao::ToleranciaListada)
                << it.key().toStdString() << ' ' << v.key().toStdString();
            ++comparados;
        }
    }
    EXPECT_GT(comparados, 100);
}

// Sheets with the look of a scan, for two seeds used nowhere else, at 150
// and 300 dpi: an installation of their own for each.
class DemonstracaoDigitalizada : public DemonstracaoMarcacao,
                                 public ::testing::WithParamInterface<std::pair<const char *, const char *>>
{
protected:
    void SetUp() override
    {
        // The seed and the dpi come from the parameter pair and go to Preparar together with
        // --aspecto-digitalizado.
        const auto [semente, dpi] = GetParam();
        const QString erro = FInstalacao.Preparar(true, {QStringLiteral("--seed"), QString::fromLatin1(semente), QStringLiteral("--dpi"),
                                                          QString::fromLatin1(dpi), QStringLiteral("--aspecto-digitalizado")});
        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
        Raiz = FInstalacao.Raiz;
        Ini = FInstalacao.Ini;
    }
};

TEST_P(DemonstracaoDigitalizada, EverySubTestReplaysToItsTruthOnTheTurnedPage)
{
    // Each mark lands on its pixel of the turned page, each area is the
    // truth's, and every value the screen lists and stores is the truth's.
    TValoresPorSubteste verdade, valores;
    ReproduzirTudo(verdade, valores);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(valores.size(), 60);
    int comparados = 0;
    for (auto it = verdade.begin(); it != verdade.end(); ++it) {
        for (auto v = it.value().begin(); v != it.value().end(); ++v) {
            // value(key, NaN) makes a variable missing from the stored values yield NaN, which
            // EXPECT_NEAR never accepts, so a missing value fails rather than comparing as 0.
            EXPECT_NEAR(valores[it.key()].value(v.key(), std::nan("")), v.value(), 1e-3)
                << it.key().toStdString() << ' ' << v.key().toStdString();
            ++comparados;
        }
    }
    EXPECT_GT(comparados, 100);
}

// Four installations, two seeds at two resolutions, named for example Semente7101A150Dpi, using
// only the letters and digits gtest accepts.
INSTANTIATE_TEST_SUITE_P(SementesNovas, DemonstracaoDigitalizada,
                         ::testing::Values(std::pair{"7101", "150"}, std::pair{"7101", "300"}, std::pair{"7202", "150"},
                                           std::pair{"7202", "300"}),
                         [](const auto &info) { return std::string("Semente") + info.param.first + "A" + info.param.second + "Dpi"; });
