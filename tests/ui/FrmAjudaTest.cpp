// The manual and the help pages shown inside the program: no browser needed.

#include "TestSupport.h"

#include "core/Configuracao.h"
#include "core/General.h"
#include "ui/ajuda/Ajuda.h"
#include "ui/ajuda/FrmAjuda.h"
#include "ui/ajuda/FrmVideos.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class FrmAjudaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Mensagens keeps the scripted presenter so a test can read every message the help window
        // showed through it.
        Mensagens = &InstallScriptedPresenter();
        const QString raiz = FDir.path();
        WriteFileBytes(raiz + QStringLiteral("/Avaliacoes/.keep"), QByteArray());
        WriteFileBytes(raiz + QStringLiteral("/Tetrons.dat"), QByteArray());
        // Both %1 placeholders take the temporary folder from the single arg call, so the
        // assessment folder and the data file both sit inside it.
        WriteFileBytes(raiz + QStringLiteral("/Dorv.ini"),
                       QStringLiteral("[Geral]\nDirAvaliacao=%1/Avaliacoes\nDATTetronFile=%1/Tetrons.dat\n").arg(raiz).toUtf8());
        SetIniFileName(raiz + QStringLiteral("/Dorv.ini"));
        FreeConfiguracao();
        // No browser on this machine: anything sent outside is recorded.
        TfrmAjuda::SetAbrirExterno([this](const QUrl &url) {
            Externos << url;
            // Returning false reports that no browser took the address, which is the path where
            // the window must show its own message instead.
            return false;
        });
    }
    void TearDown() override
    {
        // Every help window is deleted, visible or not, so that Janela in the next test cannot
        // return a window left over from this one.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmAjuda *>(w) != nullptr)
                delete w;
        TfrmAjuda::SetAbrirExterno(nullptr);
        FreeConfiguracao();
        SetIniFileName(QString());
        // A new presenter replaces the one whose messages this test recorded, so later tests start
        // with an empty list.
        InstallScriptedPresenter();
    }

    // Returns the first visible help window among the top-level widgets, or nullptr when none is
    // shown. Tests that open help indirectly, through AbrirManual or a tile click, reach the
    // window only this way.
    static TfrmAjuda *Janela()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *a = qobject_cast<TfrmAjuda *>(w); a != nullptr && a->isVisible())
                return a;
        return nullptr;
    }

    QTemporaryDir FDir;
    TScriptedMessagePresenter *Mensagens = nullptr;
    QList<QUrl> Externos;
};

TEST_F(FrmAjudaTest, TheManualOpensInsideTheProgramWithItsContents)
{
    AbrirManual();
    TfrmAjuda *ajuda = Janela();
    ASSERT_NE(ajuda, nullptr);
    EXPECT_EQ(ajuda->Pagina()->source(), QUrl(QStringLiteral("qrc:/manual/index.html")));
    EXPECT_TRUE(ajuda->Pagina()->toPlainText().contains(QStringLiteral("Manual do Usuário")));
    EXPECT_TRUE(Externos.isEmpty());
    // The contents: the manual with its chapters and sections, then the pages.
    QTreeWidget *sumario = ajuda->Sumario();
    // Each help page gets one top-level item, and the manual is item 0, so the count of top-level
    // items equals the number of pages.
    ASSERT_EQ(sumario->topLevelItemCount(), PaginasDeAjuda().size());
    QTreeWidgetItem *manual = sumario->topLevelItem(0);
    QStringList capitulos;
    for (int i = 0; i < manual->childCount(); ++i)
        capitulos << manual->child(i)->text(0);
    EXPECT_TRUE(capitulos.contains(QStringLiteral("4. A marcação de cada tipo de traçado"))) << capitulos.join('|').toStdString();
    EXPECT_EQ(sumario->topLevelItem(4)->text(0), QStringLiteral("Ajuste da Franja em Movimentos Incompletos"));

    // A section without an anchor is found by its title.
    QTreeWidgetItem *passo3 = nullptr;
    // Every section under every chapter is searched, and if several titles start with "Passo 3"
    // the last one found is kept.
    for (int i = 0; i < manual->childCount(); ++i)
        for (int j = 0; j < manual->child(i)->childCount(); ++j)
            if (manual->child(i)->child(j)->text(0).startsWith(QStringLiteral("Passo 3")))
                passo3 = manual->child(i)->child(j);
    ASSERT_NE(passo3, nullptr);
    sumario->setCurrentItem(passo3);
    // Choosing the section selects its title text in the page, and that selection is how a section
    // without an anchor is located.
    EXPECT_EQ(ajuda->Pagina()->textCursor().selectedText(), passo3->text(0));
    // Choosing a top-level item other than the manual loads that page's own file from the
    // resources.
    sumario->setCurrentItem(sumario->topLevelItem(2));
    EXPECT_EQ(ajuda->Pagina()->source(), QUrl(QStringLiteral("qrc:/manual/ajuda-grupos.html")));
}

TEST_F(FrmAjudaTest, SearchListsThePagesThatHoldTheTextAndOpensTheFirst)
{
    TfrmAjuda *ajuda = TfrmAjuda::Mostrar(QStringLiteral("index.html"));
    // Buscar returns how many pages hold the text and opens the first of them with the match
    // selected. The comparison is lowercased because the match can differ in case from the query.
    EXPECT_GE(ajuda->Buscar(QStringLiteral("Franja")), 2);
    ASSERT_TRUE(ajuda->Resultados()->isVisible());
    EXPECT_EQ(ajuda->Pagina()->textCursor().selectedText().toLower(), QStringLiteral("franja"));
    // With no match Buscar returns 0, yet the result list still holds one line, the notice that
    // names the query.
    EXPECT_EQ(ajuda->Buscar(QStringLiteral("xyzzy-nada")), 0);
    ASSERT_EQ(ajuda->Resultados()->count(), 1);
    EXPECT_EQ(ajuda->Resultados()->item(0)->text(), QStringLiteral("Nenhuma página contém \"xyzzy-nada\"."));
}

// Each tile of the help window without a video server opens its page here.
TEST_F(FrmAjudaTest, EveryHelpTileOpensItsPageInsideTheProgram)
{
    TfrmVideos frm;
    frm.show();
    // Tiles for which ReproduzTutorial is true play a tutorial instead, so only the remaining
    // tiles are expected to open a page.
    for (int i = 0; i < static_cast<int>(TfrmVideos::Tutoriais().size()); ++i) {
        if (TfrmVideos::ReproduzTutorial(i))
            continue; // the marking tiles play their tutorial
        SCOPED_TRACE(TfrmVideos::Tutoriais()[static_cast<size_t>(i)].Caption.toStdString());
        QTest::mouseClick(frm.Aba(i), Qt::LeftButton);
        TfrmAjuda *ajuda = Janela();
        ASSERT_NE(ajuda, nullptr);
        // PaginaLocal may carry an anchor. Only the part before '#' is compared, and the fragment
        // is stripped from the shown source as well, so "x.html#y" is checked as "x.html".
        const QString pagina = TfrmVideos::Tutoriais()[static_cast<size_t>(i)].PaginaLocal.section(QLatin1Char('#'), 0, 0);
        EXPECT_EQ(ajuda->Pagina()->source().adjusted(QUrl::RemoveFragment), QUrl(QStringLiteral("qrc:/manual/") + pagina));
        EXPECT_FALSE(ajuda->Pagina()->toPlainText().trimmed().isEmpty());
    }
    // No tile sent anything to the outside hook.
    EXPECT_TRUE(Externos.isEmpty());
}

// An outside address goes to the browser; with none, a message says so.
TEST_F(FrmAjudaTest, AnOutsideLinkGoesToTheBrowserOrSaysNoneOpenedIt)
{
    TfrmAjuda *ajuda = TfrmAjuda::Mostrar(QStringLiteral("index.html"));
    // Emitting anchorClicked directly runs the same slot a user's click on the link would run.
    emit ajuda->Pagina()->anchorClicked(QUrl(QStringLiteral("https://exemplo.com.br/a")));
    ASSERT_EQ(Externos.size(), 1);
    EXPECT_EQ(Externos[0], QUrl(QStringLiteral("https://exemplo.com.br/a")));
    // The hook returned false, so exactly one message is expected, and it names the address.
    ASSERT_EQ(Mensagens->Mensagens().size(), 1u);
    EXPECT_EQ(Mensagens->Mensagens()[0].Texto,
              QStringLiteral("Nenhum navegador abriu o endereço [https://exemplo.com.br/a]. Copie o endereço e abra-o num navegador."));
    // A link between the shipped pages stays inside.
    emit ajuda->Pagina()->anchorClicked(QUrl(QStringLiteral("ajuda-franja.html")));
    EXPECT_EQ(ajuda->Pagina()->source(), QUrl(QStringLiteral("qrc:/manual/ajuda-franja.html")));
    EXPECT_EQ(Externos.size(), 1);
}

} // namespace
