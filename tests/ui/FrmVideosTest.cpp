/*
 * Tests the help-videos window and the manual's address against a Dorv.ini written into a
 * temporary folder. Each test first builds a ConfiguracaoTemporaria, so the window and
 * EnderecoManual read that file's settings. SetAbrir swaps the window's opener for a lambda that
 * only collects URLs, so nothing is actually launched. With a web server set, the tests check tile
 * layout, highlighting, the status tips the timer cycles through and the HTTPS address built.
 * Without one, the tiles open HTML pages shipped with the program, and the manual is either the
 * local guide or the update server's PDF.
 */
#include "TestSupport.h"

#include "core/Configuracao.h"
#include "ui/ajuda/Ajuda.h"
#include "ui/ajuda/FrmVideos.h"

#include <QFile>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A Dorv.ini in a temporary folder with the given "Avancado" lines.
class ConfiguracaoTemporaria
{
public:
    // Writes empty placeholders so the folder and file that [Geral] names exist, then the ini with
    // %1 replaced by the folder and %2 by the given lines. An empty argument leaves [Avancado]
    // with no keys.
    explicit ConfiguracaoTemporaria(const QString &avancado)
    {
        const QString raiz = FDir.path();
        WriteFileBytes(raiz + QStringLiteral("/Avaliacoes/.keep"), QByteArray());
        WriteFileBytes(raiz + QStringLiteral("/Tetrons.dat"), QByteArray());
        WriteFileBytes(raiz + QStringLiteral("/Dorv.ini"),
                       QStringLiteral("[Geral]\nDirAvaliacao=%1/Avaliacoes\nDATTetronFile=%1/Tetrons.dat\n[Avancado]\n%2\n")
                           .arg(raiz, avancado)
                           .toUtf8());
        SetIniFileName(raiz + QStringLiteral("/Dorv.ini"));
        FreeConfiguracao();
    }
    // Mirrors the constructor in reverse: configuration is freed, then the ini name is cleared, so
    // a later test does not find this folder's settings.
    ~ConfiguracaoTemporaria()
    {
        FreeConfiguracao();
        SetIniFileName(QString());
    }

private:
    // Owns the folder the ini points into; it is destroyed after the destructor body has already
    // cleared the ini name.
    QTemporaryDir FDir;
};

} // namespace

// With a web server set, tile 4 opens an address instead of a tutorial. The second click on the
// already highlighted tile opens nothing more, so exactly one URL is collected.
TEST(TfrmVideos, TilesTipsAndTimer)
{
    ConfiguracaoTemporaria config(QStringLiteral("ServidorWeb=http://videos.exemplo.com.br"));
    TfrmVideos frm;
    QList<QUrl> abertos;
    frm.SetAbrir([&](const QUrl &u) { abertos << u; });
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("Vídeos de Ajuda"));
    EXPECT_EQ(frm.BarraStatus()->currentMessage(),
              QStringLiteral("Escolha um vídeo para assistir a partir da lista à esquerda da tela."));
    EXPECT_EQ(frm.Aba(0)->text(), QStringLiteral("Adicionar Novo Teste"));
    EXPECT_EQ(frm.Aba(9)->accessibleName(), QStringLiteral("Ajuste da Franja em Movimentos Incompletos"));
    // Two columns: the second tile beside the first, the third below it.
    frm.show();
    EXPECT_EQ(frm.Aba(1)->y(), frm.Aba(0)->y());
    EXPECT_GT(frm.Aba(2)->y(), frm.Aba(0)->y());

    EXPECT_FALSE(TfrmVideos::ReproduzTutorial(4));
    QTest::mouseClick(frm.Aba(4), Qt::LeftButton);
    QTest::mouseClick(frm.Aba(4), Qt::LeftButton);
    ASSERT_EQ(abertos.size(), 1);
    // Always HTTPS, whatever scheme the setting was written with.
    EXPECT_EQ(abertos[0].toString(), QStringLiteral("https://videos.exemplo.com.br/tutorial/tutorial.aspx?video_id=156787786"));
    EXPECT_TRUE(frm.Aba(4)->property("destacada").toBool());
    EXPECT_EQ(frm.BarraStatus()->currentMessage(), QStringLiteral("Aguarde o vídeo ser carregado."));
    EXPECT_TRUE(frm.Timer()->isActive());
    EXPECT_EQ(frm.Timer()->interval(), 7500);

    // Each tick shows the next tip; after the last one the timer stops.
    QStringList vistas;
    // Calling the slot directly skips the 7500 ms waits. After five calls the last tip is showing
    // and the timer has stopped itself.
    for (int i = 0; i < 5; ++i) {
        frm.Timer1Timer();
        vistas << frm.BarraStatus()->currentMessage();
    }
    EXPECT_EQ(vistas.last(),
              QStringLiteral("Clique em qualquer vídeo à esquerda para assistir. Não precisa esperar o vídeo atual terminar."));
    EXPECT_EQ(vistas[3], QStringLiteral("Para sair, feche essa janela a qualquer momento."));
    EXPECT_FALSE(frm.Timer()->isActive());

    // Another tile: the first one is flat again and the tips start over.
    QTest::mouseClick(frm.Aba(0), Qt::LeftButton);
    // The second tile gets its own video id and takes the highlight from tile 4. The status bar
    // restarts at the waiting message.
    ASSERT_EQ(abertos.size(), 2);
    EXPECT_TRUE(abertos[1].toString().endsWith(QStringLiteral("video_id=156787770")));
    EXPECT_FALSE(frm.Aba(4)->property("destacada").toBool());
    EXPECT_TRUE(frm.Aba(0)->property("destacada").toBool());
    EXPECT_EQ(frm.BarraStatus()->currentMessage(), QStringLiteral("Aguarde o vídeo ser carregado."));
}

// Tiles 1, 9 and 2 are not sheet types, so without a server each opens a local HTML file with an
// inline SVG. Tile 9's page carries that tile's title.
TEST(TfrmVideos, WithoutAWebServerTheTilesOpenTheShippedHelp)
{
    ConfiguracaoTemporaria config{QString()};
    TfrmVideos frm;
    QList<QUrl> abertos;
    frm.SetAbrir([&](const QUrl &u) { abertos << u; });
    // The tiles named after a sheet type play a tutorial instead.
    EXPECT_TRUE(TfrmVideos::ReproduzTutorial(3));
    EXPECT_FALSE(TfrmVideos::ReproduzTutorial(2));
    for (int i : {1, 9, 2})
        QTest::mouseClick(frm.Aba(i), Qt::LeftButton);
    ASSERT_EQ(abertos.size(), 3);
    for (const QUrl &u : abertos) {
        ASSERT_TRUE(u.isLocalFile()) << u.toString().toStdString();
        const QByteArray html = ReadFileBytes(u.toLocalFile());
        EXPECT_TRUE(html.contains("<svg")) << u.toString().toStdString();
    }
    EXPECT_TRUE(abertos[0].toLocalFile().endsWith(QStringLiteral("ajuda-grupos.html")));
    EXPECT_TRUE(ReadFileBytes(abertos[1].toLocalFile()).contains("Ajuste da Franja em Movimentos Incompletos"));
    EXPECT_TRUE(abertos[2].toLocalFile().endsWith(QStringLiteral("ajuda-backup.html")));
}

// Each block scopes its own configuration, so the first temporary ini is gone before the second is
// installed. With no update server, the guide must hold every listed section id. With a server,
// the PDF path is appended to the server's address.
TEST(Manual, ShippedGuideWithoutAnUpdateServerOtherwiseTheServersPdf)
{
    {
        ConfiguracaoTemporaria config{QString()};
        const QUrl u = EnderecoManual();
        ASSERT_TRUE(u.isLocalFile());
        const QString html = QString::fromUtf8(ReadFileBytes(u.toLocalFile()));
        for (const char *secao : {"id=\"inicio\"", "id=\"grupos\"", "id=\"novo\"", "id=\"marcacao\"", "id=\"resultado\"",
                                  "id=\"folha\"", "id=\"backup\"", "id=\"config\"", "ChavePublicaAtualizacao"})
            EXPECT_TRUE(html.contains(QString::fromLatin1(secao))) << secao;
        EXPECT_TRUE(QFile::exists(PastaManualLocal() + QStringLiteral("/estilo.css")));
    }
    {
        ConfiguracaoTemporaria config(QStringLiteral("ServidorAtualizacao=https://atualiza.exemplo.com.br/dorv"));
        EXPECT_EQ(EnderecoManual().toString(), QStringLiteral("https://atualiza.exemplo.com.br/dorv/docs/ManualDORV.pdf"));
    }
}
