// The marking tutorials of "Vídeos de Ajuda" without a web server: a sheet
// type's tile plays the demonstration sheets of that type through the
// analysis step on a copy of the demonstration data, and the installation's
// files are byte for byte what they were.

#include "InstalacaoDemonstracao.h"
#include "JanelasTeste.h"
#include "TestSupport.h"

#include "core/Configuracao.h"
#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/FolhaDeTeste.h"
#include "model/Teste.h"
#include "persistence/DAOFacade.h"
#include "services/QVT2Business.h"
#include "ui/assistente/FrmAdicionarTeste.h"
#include "ui/assistente/FrmPasso3.h"
#include "ui/ajuda/FrmTutorialMarcacao.h"
#include "ui/ajuda/FrmVideos.h"
#include "ui/ajuda/ReproducaoMarcacao.h"
#include "ui/folha/VisualizadorFolha.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QLabel>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QToolButton>
#include <QWindow>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Every file under the folder with the digest of its bytes.
QMap<QString, QByteArray> Conteudo(const QString &pasta)
{
    QMap<QString, QByteArray> arquivos;
    QDirIterator it(pasta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString arquivo = it.next();
        arquivos.insert(arquivo, QCryptographicHash::hash(ReadFileBytes(arquivo), QCryptographicHash::Sha256));
    }
    return arquivos;
}

int TestesNaFolha(int32_t candidato, TTipoFolha tipo)
{
    const std::unique_ptr<TCandidato> c = TQVT2Business::LoadCandidato(candidato);
    int testes = 0;
    TFolhasDeTeste &folhas = c->GetAvaliacao()->GetFolhasDeTeste();
    for (int i = 0; i < folhas.GetCount(); ++i) {
        if (folhas.GetItems(i)->GetTipoFolha() == tipo)
            testes += folhas.GetItems(i)->GetTestes().GetCount();
    }
    return testes;
}

class TutorialMarcacao : public ::testing::Test
{
protected:
    void Preparar(bool comFolhas)
    {
        const QString erro = FInstalacao.Preparar(comFolhas);
        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
        // As in the program, the stored data is open before the tutorial.
        FFacade = &DAOFacade();
        FAntes = Conteudo(FInstalacao.Raiz);
        ASSERT_FALSE(FAntes.isEmpty());
    }

    // After the window is gone: the program's own facade and paths are back
    // and no file of the installation changed, none appeared.
    void VerificarDevolvido(const QString &pastaCopia)
    {
        EXPECT_EQ(&DAOFacade(), FFacade);
        EXPECT_EQ(QDir::cleanPath(getConfiguracao().DirAvaliacao), QDir::cleanPath(FInstalacao.Imagens));
        EXPECT_EQ(getConfiguracao().DATFile, FInstalacao.Raiz + QStringLiteral("/Dorv.dat"));
        EXPECT_EQ(Conteudo(FInstalacao.Raiz), FAntes);
        if (!pastaCopia.isEmpty()) {
            EXPECT_FALSE(QDir(pastaCopia).exists()) << pastaCopia.toStdString();
        }
        for (int tipo = 0; tipo <= int(TTipoFolha::ParalelasEgocipetasEUsSagitais); ++tipo)
            EXPECT_EQ(TestesNaFolha(1, static_cast<TTipoFolha>(tipo)), 0) << tipo;
    }

    TInstalacaoDemonstracao FInstalacao;
    TDAOFacade *FFacade = nullptr;
    QMap<QString, QByteArray> FAntes;
};

} // namespace

namespace {

// The sub-tests the truth files of the first demonstration examinee's
// sheets of a type list: the tutorial plays every one, none left out.
int SubtestesDasVerdades(TTipoFolha tipo)
{
    const std::unique_ptr<TCandidato> c = TQVT2Business::LoadCandidato(1);
    int subtestes = 0;
    TFolhasDeTeste &folhas = c->GetAvaliacao()->GetFolhasDeTeste();
    for (int i = 0; i < folhas.GetCount(); ++i) {
        if (folhas.GetItems(i)->GetTipoFolha() != tipo)
            continue;
        const RFolhaVerdade verdade = RFolhaVerdade::Ler(RFolhaVerdade::ArquivoDaImagem(folhas.GetItems(i)->GetNomeArquivoCompleto()));
        subtestes += static_cast<int>(verdade.Subtestes.size());
    }
    return subtestes;
}

} // namespace

TEST_F(TutorialMarcacao, EachSheetTypeTilePlaysItsSheetsToTheEndOnACopy)
{
    Preparar(true);
    TfrmVideos frm;
    QList<QUrl> abertos;
    frm.SetAbrir([&](const QUrl &u) { abertos << u; });
    frm.SetIntervaloTutorial(0);
    frm.show();

    const std::vector<std::pair<int, TTipoFolha>> abas = {
        {3, TTipoFolha::Lineogramas},
        {4, TTipoFolha::ZigueZague},
        {5, TTipoFolha::EscadasECirculos},
        {6, TTipoFolha::Cadeias},
        {7, TTipoFolha::ParalelasEgocifugasEUsVerticais},
        {8, TTipoFolha::ParalelasEgocipetasEUsSagitais},
    };
    for (const auto &[aba, tipo] : abas) {
        SCOPED_TRACE(frm.Aba(aba)->text().toStdString());
        const int esperados = SubtestesDasVerdades(tipo);
        ASSERT_GT(esperados, 0);

        // Clicked twice, the tile opens one tutorial.
        QTest::mouseClick(frm.Aba(aba), Qt::LeftButton);
        QTest::mouseClick(frm.Aba(aba), Qt::LeftButton);
        QPointer<TfrmTutorialMarcacao> tutorial = frm.Tutorial();
        ASSERT_NE(tutorial, nullptr);
        EXPECT_EQ(frm.findChildren<TfrmTutorialMarcacao *>().size(), 1);
        EXPECT_TRUE(frm.Aba(aba)->property("destacada").toBool());
        EXPECT_EQ(tutorial->windowTitle(), QStringLiteral("Tutorial: ") + frm.Aba(aba)->text());

        // What the copy holds when the play ends, before the window closes.
        int testesNaCopia = -1;
        bool facadeDaCopia = false;
        QObject::connect(tutorial, &TfrmTutorialMarcacao::terminado, [&, tipo = tipo] {
            facadeDaCopia = &DAOFacade() != FFacade;
            testesNaCopia = TestesNaFolha(1, tipo);
        });
        ASSERT_TRUE(Esperar([&] { return tutorial->Terminado(); }, 240000));
        EXPECT_EQ(tutorial->Falha(), QString());
        EXPECT_TRUE(facadeDaCopia);
        EXPECT_EQ(tutorial->QtdSubtestes(), esperados);
        EXPECT_EQ(testesNaCopia, esperados);
        EXPECT_TRUE(tutorial->Etapa()->text().startsWith(QStringLiteral("Demonstração concluída")));

        // The instructions went by on top, the first one asking for the area.
        const QStringList instrucoes = tutorial->InstrucoesMostradas();
        EXPECT_GE(instrucoes.size(), esperados * 2) << instrucoes.join(QStringLiteral(" | ")).toStdString();
        const auto *passo3 = dynamic_cast<TfrmPasso3 *>(tutorial->Wizard()->Pagina(2));
        ASSERT_NE(passo3, nullptr);
        EXPECT_EQ(instrucoes.last(), passo3->AnaliseTIP->text());
        EXPECT_TRUE(instrucoes.first().startsWith(QStringLiteral("Selecione a área correspondente ao teste que será analisado.")));

        const QString copia = tutorial->PastaDemonstracao();
        EXPECT_TRUE(QDir(copia).exists());
        EXPECT_EQ(tutorial->BotaoParar()->text(), QStringLiteral("Fechar"));
        QTest::mouseClick(tutorial->BotaoParar(), Qt::LeftButton);
        ASSERT_TRUE(Esperar([&] { return tutorial.isNull(); }));
        VerificarDevolvido(copia);
        EXPECT_FALSE(frm.Aba(aba)->property("destacada").toBool());
    }
    EXPECT_TRUE(abertos.isEmpty());
}

TEST_F(TutorialMarcacao, TheUsersInputIsIgnoredAndEscStopsIt)
{
    Preparar(true);
    TfrmVideos frm;
    frm.SetIntervaloTutorial(150);
    frm.show();
    // The play runs in the event loop: what the user does comes while it
    // pauses, from this timer.
    QPointer<TfrmTutorialMarcacao> tutorial;
    QString copia;
    TFolhaDeTeste *aberta = nullptr;
    TFolhaDeTeste *aposClique = nullptr;
    bool executandoAposClique = false;
    bool zoomAposAtalho = false;
    bool focoMantido = false;
    QTimer usuario;
    usuario.setInterval(20);
    QObject::connect(&usuario, &QTimer::timeout, [&] {
        if (tutorial.isNull() || !tutorial->Executando() || tutorial->InstrucoesMostradas().size() < 2)
            return;
        usuario.stop();
        copia = tutorial->PastaDemonstracao();
        auto *passo3 = dynamic_cast<TfrmPasso3 *>(tutorial->Wizard()->Pagina(2));
        aberta = passo3->GetFolhaAtual();
        QTreeWidgetItem *outra = nullptr;
        for (QTreeWidgetItemIterator it(passo3->tvFolhasDeTeste); *it != nullptr; ++it) {
            if (*it != passo3->NodeDaFolha(aberta) && (*it)->parent() != nullptr)
                outra = *it;
        }
        if (outra == nullptr)
            return;
        // A click on another sheet in the wizard's list does not open it.
        QTest::mouseClick(passo3->tvFolhasDeTeste->viewport(), Qt::LeftButton, {},
                          passo3->tvFolhasDeTeste->visualItemRect(outra).center());
        aposClique = passo3->GetFolhaAtual();
        executandoAposClique = tutorial->Executando();
        // Through the window, as a real keyboard and mouse: a zoom shortcut
        // fires nothing, and a click on a wizard button takes no focus.
        QWindow *janela = tutorial->windowHandle();
        const double zoom = passo3->Visualizador()->GetZoom();
        QWidget *focoAntes = QApplication::focusWidget();
        QTest::keyClick(janela, Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(janela, Qt::Key_0, Qt::ControlModifier);
        zoomAposAtalho = passo3->Visualizador()->GetZoom() == zoom;
        const QPoint botao = passo3->btZoomMais->mapTo(tutorial, passo3->btZoomMais->rect().center());
        QTest::mouseClick(janela, Qt::LeftButton, {}, botao);
        focoMantido = QApplication::focusWidget() == focoAntes && passo3->Visualizador()->GetZoom() == zoom;
        // Esc, with the focus in the wizard, stops the play; the window
        // closes once it has.
        QTest::keyClick(passo3->Visualizador()->viewport(), Qt::Key_Escape);
    });
    usuario.start();
    QTest::mouseClick(frm.Aba(3), Qt::LeftButton);
    tutorial = frm.Tutorial();
    ASSERT_TRUE(Esperar([&] { return tutorial.isNull(); }, 120000));
    ASSERT_NE(aberta, nullptr);
    EXPECT_EQ(aposClique, aberta);
    EXPECT_TRUE(executandoAposClique);
    EXPECT_TRUE(zoomAposAtalho);
    EXPECT_TRUE(focoMantido);
    EXPECT_FALSE(copia.isEmpty());
    VerificarDevolvido(copia);
}

TEST_F(TutorialMarcacao, WithoutTheDemonstrationSheetsItSaysWhereTheyShouldBe)
{
    Preparar(false);
    TfrmTutorialMarcacao tutorial(TTipoFolha::Lineogramas, QStringLiteral("Lineogramas"));
    tutorial.SetIntervalo(0);
    tutorial.show();
    ASSERT_TRUE(Esperar([&] { return tutorial.Terminado(); }, 30000));
    EXPECT_TRUE(tutorial.Falha().contains(QStringLiteral("não estão na pasta de imagens"))) << tutorial.Falha().toStdString();
    EXPECT_TRUE(tutorial.Situacao()->text().contains(tutorial.Falha()));
    EXPECT_EQ(tutorial.Wizard(), nullptr);
    const QString copia = tutorial.PastaDemonstracao();
    tutorial.close();
    VerificarDevolvido(copia);
}

// On a small screen the window keeps within its free area: nothing of its
// bottom is cut off.
TEST(TutorialMarcacaoJanela, NeverOpensLargerThanTheScreensFreeArea)
{
    TfrmTutorialMarcacao tutorial(TTipoFolha::Lineogramas, QStringLiteral("Lineogramas"));
    const QRect livre = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(tutorial.width(), livre.width());
    EXPECT_LE(tutorial.height(), livre.height());
}
