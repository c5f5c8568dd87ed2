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
#include "persistence/CodigosArmazenados.h"
#include "persistence/DAOFacade.h"
#include "services/QVT2Business.h"
#include "ui/FrmPasso3.h"
#include "ui/ReproducaoMarcacao.h"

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

class DemonstracaoMarcacao : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString erro = FInstalacao.Preparar();
        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
        Raiz = FInstalacao.Raiz;
        Ini = FInstalacao.Ini;
    }

    RExecucao Cli(const QStringList &argumentos)
    {
        return Rodar(QCoreApplication::applicationDirPath() + QStringLiteral("/dorv-cli"),
                     argumentos + QStringList{QStringLiteral("--ini"), Ini});
    }

    TInstalacaoDemonstracao FInstalacao;
    QString Raiz;
    QString Ini;
};

} // namespace

TEST_F(DemonstracaoMarcacao, EverySubTestOfBothExamineesReplaysToTheTruthValues)
{
    // Truth values by examinee, sheet number, test type, sub-type and hand.
    QMap<QString, QMap<QString, double>> esperados;
    for (int32_t id : {1, 2}) {
        std::unique_ptr<TCandidato> candidato = TQVT2Business::LoadCandidato(id);
        QWidget janela;
        auto *layout = new QVBoxLayout(&janela);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *tela = new TfrmPasso3(&janela);
        layout->addWidget(tela);
        tela->SetCandidato(candidato.get());
        janela.resize(1280, 900);
        janela.show();
        QApplication::processEvents();
        tela->FormActivate();

        TReproducaoMarcacao reproducao(*tela);
        TFolhasDeTeste &folhas = candidato->GetAvaliacao()->GetFolhasDeTeste();
        ASSERT_EQ(folhas.GetCount(), 7);
        for (int i = 0; i < folhas.GetCount(); ++i) {
            TFolhaDeTeste &folha = *folhas.GetItems(i);
            const QString arquivo = RFolhaVerdade::ArquivoDaImagem(folha.GetNomeArquivoCompleto());
            ASSERT_TRUE(QFileInfo::exists(arquivo)) << arquivo.toStdString();
            const RFolhaVerdade verdade = RFolhaVerdade::Ler(arquivo);
            for (const RSubtesteVerdade &s : verdade.Subtestes) {
                esperados.insert(QStringLiteral("%1/%2/%3/%4/%5")
                                     .arg(id)
                                     .arg(folha.GetNumeroFolha())
                                     .arg(TiposDeTesteToStr(s.Tipo), SubTiposDeTesteToStr(s.SubTipo), MaoToStr(s.Mao)),
                                 s.Valores);
            }
            const QString falha = reproducao.ReproduzirFolha(folha, verdade);
            ASSERT_EQ(falha, QString()) << folha.GetNomeArquivo().toStdString();
            EXPECT_EQ(tela->NodeDaFolha(&folha)->data(0, Qt::UserRole + 1).toInt(), 0) << folha.GetNomeArquivo().toStdString();
        }
    }
    TQVT2Business::FreeTabelasTetrons();
    FreeDAOFacade();

    const RExecucao medidas = Cli({QStringLiteral("medidas"), QStringLiteral("--formato"), QStringLiteral("json")});
    ASSERT_EQ(medidas.Codigo, 0) << medidas.Erros.toStdString();
    const QJsonArray linhas = QJsonDocument::fromJson(medidas.Saida.toUtf8()).array();
    int comparados = 0;
    int linhasDemonstracao = 0;
    // The replay zooms so that each image pixel covers at least one screen
    // pixel for every mark, so each mark falls on its very pixel: only the
    // arithmetic may differ. (The area may be dragged at a smaller zoom, but
    // the marks are placed relative to the area the view took.)
    const double tolerancia = 1e-3;
    for (const QJsonValue &l : linhas) {
        const QJsonObject o = l.toObject();
        const int candidato = o.value(QStringLiteral("candidato")).toInt();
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
        ASSERT_TRUE(esperados.contains(chave)) << chave.toStdString();
        const QMap<QString, double> valores = esperados.value(chave);
        for (const QJsonValue &v : o.value(QStringLiteral("variaveis")).toArray()) {
            const QJsonObject variavel = v.toObject();
            const QString nome = variavel.value(QStringLiteral("nome")).toString();
            if (!valores.contains(nome))
                continue;
            EXPECT_NEAR(variavel.value(QStringLiteral("valor")).toDouble(), valores.value(nome), tolerancia)
                << chave.toStdString() << ' ' << nome.toStdString();
            ++comparados;
        }
    }
    EXPECT_EQ(linhasDemonstracao, 60);
    EXPECT_GT(comparados, 100);

    {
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
        const RExecucao r = Cli({QStringLiteral("folha-registro"), QStringLiteral("--candidato"), QString::number(id),
                                 QStringLiteral("--saida"), pdf, QStringLiteral("--tabela"), QStringLiteral("DEM")});
        EXPECT_EQ(r.Codigo, 0) << r.Erros.toStdString();
        EXPECT_GT(QFileInfo(pdf).size(), 1000);
    }
}
