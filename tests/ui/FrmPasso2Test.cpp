/*
 * Tests step 2 of the wizard that adds a test, where sheets are added to an examinee's assessment
 * from a scanner or from a file, then listed, deleted, retyped and shown. Each FrmPasso2Test test
 * saves a new examinee, opens the wizard on step 2 through AbrirNoPasso2, and drives the page
 * through its accessors. TSaneDeTeste provides a SANE test scanner whose options make reads slow,
 * limited or failing. Adicionar sets the number and type, clicks Adicionar and waits for
 * AdicaoTerminada, whose first argument says whether the sheet was stored. Results are checked in
 * the list, in the database through TRawDb, in the image folder and with ImageMagick's identify,
 * while questions are answered by TRespondeModais handlers and messages go to the scripted
 * presenter.
 */
#include "../services/InstalacaoNegocio.h"
#include "JanelasTeste.h"
#include "RespondeResolucao.h"
#include "Passo2Teste.h"
#include "SaneDeTeste.h"

#include "persistence/ArvoreDeTeste.h"

#include "core/General.h"
#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/FolhaDeTeste.h"
#include "model/Interpretacao.h"
#include "services/QVT2Business.h"
#include "ui/folha/DialogoAbrirFolha.h"
#include "ui/aplicacao/DorvApplication.h"
#include "ui/assistente/FrmAdicionarTeste.h"
#include "ui/assistente/FrmPasso2.h"
#include "ui/folha/FrmResolucaoImagem.h"
#include "ui/folha/ImagemFolha.h"
#include "ui/scanner/Scanner.h"
#include "ui/folha/VisualizadorFolha.h"

#include <QAbstractScrollArea>
#include <cmath>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTranslator>
#include <QTreeView>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <sane/sane.h>

#include <gtest/gtest.h>

namespace {

using namespace arvore;

// Feeds the file to identify on standard input and returns "quality xres yres units", for example
// "70 150 150 PixelsPerInch".
QString Identify(const QString &arquivo)
{
    QProcess p;
    p.setStandardInputFile(arquivo);
    // "jpeg:-" makes identify decode standard input as JPEG whatever the file's name. If the
    // program cannot run, the output is empty and the comparisons fail.
    p.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%Q %x %y %U"), QStringLiteral("jpeg:-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

bool Vermelho(const QLabel *rotulo)
{
    // A label counts as red only when its palette's WindowText is exactly Qt::red.
    return rotulo->palette().color(QPalette::WindowText) == QColor(Qt::red);
}

// A sheet picture of A4 width, written by Qt with a resolution, or with
// none (a JFIF header that states only the aspect ratio).
QString ImagemDeFolha(const QString &pasta, const QString &nome, int dpi)
{
    // At 1240 by 1754 pixels the image is A4 at 150 dpi: 1240 pixels over 210 mm gives 149.98, and
    // 1754 over 297 mm gives 150.0.
    QImage imagem(1240, 1754, QImage::Format_RGB888);
    imagem.fill(Qt::white);
    // The drawn line keeps the image from being blank.
    QPainter(&imagem).drawLine(100, 100, 1000, 1500);
    // Dots per inch become dots per metre: 300 / 0.0254 = 11811.02 rounds to 11811. A dpi of 0
    // writes 96, which the JPEG patch below then removes.
    const int dpm = static_cast<int>(std::lround((dpi > 0 ? dpi : 96) / 0.0254));
    imagem.setDotsPerMeterX(dpm);
    imagem.setDotsPerMeterY(dpm);
    const QString arquivo = pasta + QLatin1Char('/') + nome;
    EXPECT_TRUE(QImageWriter(arquivo).write(imagem));
    if (dpi == 0 && nome.endsWith(QLatin1String(".jpg"))) {
        QByteArray bytes = ReadFileBytes(arquivo);
        // The APP0 segment is found by its "JFIF" identifier with the terminating zero byte. The
        // check expects a positive offset, because the marker never starts the file.
        const qsizetype jfif = bytes.indexOf(QByteArray("JFIF\0", 5));
        EXPECT_GT(jfif, 0);
        // Seven bytes past the start of the identifier skip it and its two version bytes. The five
        // bytes written then set the units byte to zero and both densities to 1, a ratio with no
        // resolution.
        bytes.replace(jfif + 7, 5, QByteArray("\0\0\1\0\1", 5));
        WriteFileBytes(arquivo, bytes);
    }
    return arquivo;
}

class FrmPasso2Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FPresenter = &InstallScriptedPresenter();
        // The examinee is saved in SetUp so that each sheet stored later has an assessment ID to
        // attach to.
        DAOFacade();
        FCandidato = NovoCandidato();
        TQVT2Business::SaveCandidato(*FCandidato);
    }

    // The wizard is destroyed before the examinee and the installation it refers to.
    void TearDown() override { FWizard.reset(); }

    // The wizard on the examinee, step 2 active, the scanner search ended.
    TfrmPasso2 &Abrir() { return AbrirNoPasso2(FWizard, *FCandidato); }

    // The wizard on screen at step 2, active, the scanner search ended again.
    void Mostrar(TfrmPasso2 &p)
    {
        // Page index 1 is step 2, the value PaginaAtual later reports. The window is activated and
        // awaited so keyboard and focus events reach it.
        FWizard->MostrarPasso(1);
        FWizard->show();
        FWizard->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(FWizard.get()));
        // Showing the page can start a new scanner search, so this waits up to 30 s for
        // ScannersListados.
        if (p.ProcurandoScanners()) {
            QSignalSpy spy(&p, &TfrmPasso2::ScannersListados);
            EXPECT_TRUE(spy.wait(30000));
        }
    }

    static bool Adicionar(TfrmPasso2 &p, const QString &numero, TTipoFolha tipo)
    {
        p.NumFolha()->setText(numero);
        // The combo's index is the enum value, so the TTipoFolha order must match the order of the
        // items in the list.
        p.TiposDeFolha()->setCurrentIndex(static_cast<int>(tipo));
        // The spy exists before the click because a refusal emits AdicaoTerminada during the click
        // itself, while a read in the background emits it later.
        QSignalSpy spy(&p, &TfrmPasso2::AdicaoTerminada);
        p.BotaoAdicionar()->click();
        // If the signal has not come yet, this waits up to 30 s; on timeout the add counts as
        // failed.
        if (spy.isEmpty() && !spy.wait(30000))
            return false;
        return spy.first().at(0).toBool();
    }

    static bool AdicionarArquivo(TfrmPasso2 &p, const QString &numero, TTipoFolha tipo, const QString &arquivo)
    {
        // Choosing file mode and a path beforehand means no open dialog appears. Passing
        // std::nullopt later is what brings the dialog back.
        p.Arquivo()->setChecked(true);
        p.SetArquivoEscolhido(arquivo);
        return Adicionar(p, numero, tipo);
    }

    QString CaminhoImagem(const QString &codigo, int numero) const
    {
        // Stored images are named "<examinee ID><type code>[<number>].jpg". With ID 7, code "CA"
        // and number 42 the name is "7CA[42].jpg", and the number is not padded.
        return I.Imagens + QStringLiteral("/%1%2[%3].jpg").arg(FCandidato->GetID()).arg(codigo).arg(numero);
    }

    // Stored sheets of the examinee's assessment.
    int LinhasFolha()
    {
        // The count comes from the database rather than from the list, so it reflects only what
        // was actually saved.
        return TRawDb(I.Banco)
            .Scalar(QStringLiteral("SELECT count(*) FROM FolhaDeTeste WHERE Avaliacao_ID = %1").arg(FCandidato->GetAvaliacao()->GetID()))
            .toInt();
    }

    QStringList Linha(TfrmPasso2 &p, int i)
    {
        QTreeWidgetItem *item = p.ListaFolhas()->topLevelItem(i);
        // Returns the row number, type and sheet number columns. A row that does not exist gives
        // an empty list, so a comparison fails without a crash.
        return item ? QStringList{item->text(0), item->text(1), item->text(2)} : QStringList();
    }

    TInstalacaoNegocio I;
    TScriptedMessagePresenter *FPresenter = nullptr;
    std::unique_ptr<TCandidato> FCandidato;
    std::unique_ptr<TfrmAdicionarTeste> FWizard;
};

} // namespace

TEST_F(FrmPasso2Test, ScansASheetAt150DpiAndStoresItAsJpeg70)
{
    TSaneDeTeste sane;
    TfrmPasso2 &p = Abrir();
    // The SANE test backend exposes a single device, test:0.
    ASSERT_EQ(p.NomesDrivers(), QStringList{QStringLiteral("test:0")});
    EXPECT_EQ(p.Sources()->currentText(), QStringLiteral("test:0 — Noname frontend-tester"));
    EXPECT_TRUE(p.Scaner()->isChecked());
    EXPECT_TRUE(p.Sources()->isEnabled());
    EXPECT_FALSE(p.DicaScanner()->isVisible());

    // 42 without a type: written back with seven digits, the type label red for three seconds.
    p.NumFolha()->setText(QStringLiteral("42"));
    p.BotaoAdicionar()->click();
    // The label turns back after the 3000 ms timer: it is still red at 2.5 s and back within
    // another 1.5 s.
    EXPECT_EQ(p.NumFolha()->text(), QStringLiteral("0000042"));
    EXPECT_TRUE(Vermelho(p.RotuloTipoFolha()));
    EXPECT_FALSE(Vermelho(p.RotuloNumFolha()));
    EXPECT_EQ(p.TimerValidacao()->interval(), 3000);
    EXPECT_EQ(p.ListaFolhas()->topLevelItemCount(), 0);
    QTest::qWait(2500);
    EXPECT_TRUE(Vermelho(p.RotuloTipoFolha()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Vermelho(p.RotuloTipoFolha()); }, 1500));

    QList<int> progresso;
    // Every Progresso value emitted by the scanner is collected, to prove the scan reported some
    // progress.
    QObject::connect(p.Scanner(), &TScanner::Progresso, [&](int v) { progresso << v; });
    ASSERT_TRUE(Adicionar(p, QStringLiteral("0000042"), TTipoFolha::Cadeias));
    EXPECT_FALSE(progresso.isEmpty());
    EXPECT_EQ(Linha(p, 0), (QStringList{QStringLiteral("1"), QStringLiteral("Cadeias"), QStringLiteral("0000042")}));
    const QString arquivo = CaminhoImagem(QStringLiteral("CA"), 42);
    ASSERT_TRUE(QFileInfo::exists(arquivo));
    // The stored JPEG has quality 70 and 150 dpi on both axes.
    EXPECT_EQ(Identify(arquivo), QStringLiteral("70 150 150 PixelsPerInch"));
    EXPECT_EQ(LinhasFolha(), 1);
    // The expected width is 297 mm at 150 dpi: 297 / 25.4 * 150 = 1753.9, truncated to 1753.
    EXPECT_EQ(p.Visualizador()->GetImagem().width(), static_cast<int>(297 / 25.4 * 150));
    EXPECT_EQ(p.Visualizador()->GetDpiX(), 150);
    // After a successful add the number is cleared and no type is selected, ready for the next
    // sheet.
    EXPECT_TRUE(p.NumFolha()->text().isEmpty());
    EXPECT_EQ(p.TiposDeFolha()->currentIndex(), -1);
    // The bar ends full, then goes.
    EXPECT_FALSE(p.Progresso()->isHidden());
    EXPECT_EQ(p.Progresso()->value(), 100);
    EXPECT_EQ(p.RotuloProgresso()->text(), QStringLiteral("100%"));
    EXPECT_TRUE(Esperar([&] { return p.Progresso()->isHidden() && p.RotuloProgresso()->isHidden(); }));
    EXPECT_EQ(TScanner::UltimoDispositivo(), QStringLiteral("test:0"));
}

TEST_F(FrmPasso2Test, ACancelledScanStoresNothingAndLeavesThePageUsable)
{
    // The scan is split into delayed reads of at most 8192 bytes, so it is still running when
    // Cancelar is clicked.
    TSaneDeTeste sane({{QStringLiteral("read-limit"), QStringLiteral("true")},
                       {QStringLiteral("read-limit-size"), QStringLiteral("8192")},
                       {QStringLiteral("read-delay"), QStringLiteral("true")},
                       {QStringLiteral("read-delay-duration"), QStringLiteral("5000")}});
    TfrmPasso2 &p = Abrir();
    // The first progress above zero clicks Cancelar. The enabled check stops a second click, and p
    // as the context ties the connection's life to the page.
    QObject::connect(p.Scanner(), &TScanner::Progresso, &p, [&](int v) {
        if (v > 0 && p.BotaoCancelar()->isEnabled())
            p.BotaoCancelar()->click();
    });
    EXPECT_FALSE(Adicionar(p, QStringLiteral("77"), TTipoFolha::Lineogramas));
    EXPECT_EQ(p.ListaFolhas()->topLevelItemCount(), 0);
    EXPECT_EQ(FCandidato->GetAvaliacao()->GetFolhasDeTeste().GetCount(), 0);
    EXPECT_EQ(LinhasFolha(), 0);
    EXPECT_TRUE(I.ArquivosDeImagem().isEmpty());
    // A cancelled scan shows no message at all.
    EXPECT_TRUE(FPresenter->Mensagens().empty());
    EXPECT_FALSE(p.Ocupada());
    EXPECT_TRUE(p.BotaoAdicionar()->isEnabled());
    EXPECT_FALSE(p.BotaoCancelar()->isVisible());
    EXPECT_TRUE(TSaneDeTeste::SemAuxiliares());
}

TEST_F(FrmPasso2Test, AJammedScannerGivesItsMessageAndNoSheet)
{
    // The test backend reports a cover-open status on read, and the page shows that status's own
    // text as an error.
    TSaneDeTeste sane({{QStringLiteral("read-status-code"), QStringLiteral("SANE_STATUS_COVER_OPEN")}});
    TfrmPasso2 &p = Abrir();
    EXPECT_FALSE(Adicionar(p, QStringLiteral("78"), TTipoFolha::Lineogramas));
    ASSERT_EQ(FPresenter->Mensagens().size(), 1u);
    EXPECT_EQ(FPresenter->Mensagens()[0].Texto, MensagemStatusScanner(SANE_STATUS_COVER_OPEN));
    EXPECT_EQ(FPresenter->Mensagens()[0].Tipo, TTipoMensagem::tmErro);
    EXPECT_EQ(FCandidato->GetAvaliacao()->GetFolhasDeTeste().GetCount(), 0);
    EXPECT_TRUE(I.ArquivosDeImagem().isEmpty());
}

TEST_F(FrmPasso2Test, WithoutScannersThePageStartsOnOpeningAFileWithAHint)
{
    QTemporaryDir vazia;
    // An empty dll.conf in the folder named by SANE_CONFIG_DIR lists no backends, so no scanner is
    // found. The variable can be unset as soon as Abrir returns, since the search has ended by
    // then.
    WriteFileBytes(vazia.filePath(QStringLiteral("dll.conf")), "");
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(vazia.path()));
    TfrmPasso2 &p = Abrir();
    qunsetenv("SANE_CONFIG_DIR");
    EXPECT_TRUE(p.NomesDrivers().isEmpty());
    EXPECT_TRUE(p.Arquivo()->isChecked());
    EXPECT_FALSE(p.Scaner()->isEnabled());
    EXPECT_FALSE(p.Sources()->isEnabled());
    EXPECT_EQ(p.DicaScanner()->text(), QStringLiteral("Nenhum scanner foi encontrado."));
    EXPECT_EQ(p.DicaScanner()->toolTip(), DicaNenhumScanner());
    EXPECT_EQ(p.Visualizador()->GetMensagem(), DicaNenhumScanner());
    EXPECT_TRUE(I.LinhasLog().contains(QStringLiteral("WARN Nenhum scanner homologado foi detectado.")));
    EXPECT_TRUE(I.LinhasLog().contains(QStringLiteral("INFO Inicio do método TfrmPasso2.PopulaListaDeScanners. Detectado 0 scanners.")));
}

TEST_F(FrmPasso2Test, FilesWithAResolutionAreStoredWithItAndTheOthersAskForIt)
{
    TSaneDeTeste sane;
    TfrmPasso2 &p = Abrir();
    QTemporaryDir pasta;

    // A PNG that states 300 dpi keeps that resolution in the stored JPEG.
    ASSERT_TRUE(AdicionarArquivo(p, QStringLiteral("101"), TTipoFolha::Lineogramas, ImagemDeFolha(pasta.path(), QStringLiteral("a.png"), 300)));
    EXPECT_EQ(Identify(CaminhoImagem(QStringLiteral("LG"), 101)), QStringLiteral("70 300 300 PixelsPerInch"));

    {
        // An answer of 0 cancels the resolution question, and Vezes counts how many times the
        // question was asked.
        TRespondeResolucao resposta(0); // cancelled: nothing stored
        EXPECT_FALSE(AdicionarArquivo(p, QStringLiteral("102"), TTipoFolha::ZigueZague, ImagemDeFolha(pasta.path(), QStringLiteral("b0.jpg"), 0)));
        EXPECT_EQ(resposta.Vezes, 1);
        EXPECT_FALSE(QFileInfo::exists(CaminhoImagem(QStringLiteral("ZZ"), 102)));
    }
    {
        TRespondeResolucao resposta(200);
        ASSERT_TRUE(AdicionarArquivo(p, QStringLiteral("102"), TTipoFolha::ZigueZague, ImagemDeFolha(pasta.path(), QStringLiteral("b.jpg"), 0)));
        EXPECT_EQ(resposta.Vezes, 1);
        // The proposal comes from the width: 1240 pixels / (210 mm / 25.4) = 149.98 rounds to 150.
        EXPECT_EQ(resposta.Proposta, 150); // 1240 pixels across 210 mm
        EXPECT_TRUE(resposta.Texto.contains(QStringLiteral("150 dpi")));
        EXPECT_EQ(Identify(CaminhoImagem(QStringLiteral("ZZ"), 102)), QStringLiteral("70 200 200 PixelsPerInch"));
    }
    EXPECT_EQ(LinhasFolha(), 2);

    const QString ruim = pasta.filePath(QStringLiteral("c.jpg"));
    // Text written under a .jpg name is refused with the "não é uma imagem" message, and no row is
    // stored.
    WriteFileBytes(ruim, "não é imagem");
    EXPECT_FALSE(AdicionarArquivo(p, QStringLiteral("103"), TTipoFolha::Cadeias, ruim));
    ASSERT_EQ(FPresenter->Mensagens().size(), 1u);
    EXPECT_TRUE(FPresenter->Mensagens()[0].Texto.startsWith(QStringLiteral("O arquivo [%1] não é uma imagem").arg(ruim)));
    EXPECT_EQ(LinhasFolha(), 2);
}

TEST_F(FrmPasso2Test, ASaveThatFailsLeavesNoImageAndTheNextTrySucceeds)
{
    TSaneDeTeste sane;
    TfrmPasso2 &p = Abrir();
    QTemporaryDir pasta;
    const QString png = ImagemDeFolha(pasta.path(), QStringLiteral("a.png"), 150);
    // The save writes an interpretation after the sheet: that insert fails.
    FCandidato->GetAvaliacao()->GetInterpretacoes().ObterInterpretacaoPeloTipo(TTipoDeInterpretacao::Emotividade)->SetDescricao(
        QStringLiteral("x"));
    TRawDb(I.Banco).ExecStatement(QStringLiteral(
        "CREATE TRIGGER falha BEFORE INSERT ON Interpretacao BEGIN SELECT RAISE(ABORT, 'falha injetada'); END"));

    EXPECT_FALSE(AdicionarArquivo(p, QStringLiteral("555"), TTipoFolha::Cadeias, png));
    ASSERT_EQ(FPresenter->Mensagens().size(), 1u);
    EXPECT_EQ(FPresenter->Mensagens()[0].Texto, QStringLiteral("Falha ao inserir na tabela Interpretacao. [falha injetada]"));
    // The failed save leaves no image file, no list row, no sheet in memory and no database row.
    EXPECT_FALSE(QFileInfo::exists(CaminhoImagem(QStringLiteral("CA"), 555)));
    EXPECT_EQ(p.ListaFolhas()->topLevelItemCount(), 0);
    EXPECT_EQ(FCandidato->GetAvaliacao()->GetFolhasDeTeste().GetCount(), 0);
    EXPECT_EQ(LinhasFolha(), 0);

    TRawDb(I.Banco).ExecStatement(QStringLiteral("DROP TRIGGER falha"));
    // Reusing number 555 after the trigger is dropped proves the failed attempt left nothing that
    // claims the number.
    ASSERT_TRUE(AdicionarArquivo(p, QStringLiteral("555"), TTipoFolha::Cadeias, png));
    EXPECT_EQ(Identify(CaminhoImagem(QStringLiteral("CA"), 555)), QStringLiteral("70 150 150 PixelsPerInch"));
    EXPECT_EQ(LinhasFolha(), 1);
}

TEST_F(FrmPasso2Test, TwoChainSheetsAreKeptAndLeavingNamesTheFirstMissingType)
{
    TSaneDeTeste sane;
    TfrmPasso2 &p = Abrir();
    QTemporaryDir pasta;
    const QString png = ImagemDeFolha(pasta.path(), QStringLiteral("a.png"), 150);
    ASSERT_TRUE(AdicionarArquivo(p, QStringLiteral("10"), TTipoFolha::Lineogramas, png));
    ASSERT_TRUE(AdicionarArquivo(p, QStringLiteral("11"), TTipoFolha::ZigueZague, png));
    ASSERT_TRUE(AdicionarArquivo(p, QStringLiteral("12"), TTipoFolha::EscadasECirculos, png));
    ASSERT_TRUE(AdicionarArquivo(p, QStringLiteral("13"), TTipoFolha::ParalelasEgocipetasEUsSagitais, png));

    // allow starts true and ChangingToNextPage clears it. Only Cadeias is missing here, so the
    // warning names it.
    bool allow = true;
    p.ChangingToNextPage(allow);
    EXPECT_FALSE(allow);
    ASSERT_EQ(FPresenter->Mensagens().size(), 1u);
    EXPECT_EQ(FPresenter->Mensagens()[0].Texto,
              QStringLiteral("Notamos que a folha do Teste Cadeias ainda não foi carregada.\rAbra essa folha ou faça a digitalização "
                             "antes de avançar para o próximo passo."));
    EXPECT_EQ(FPresenter->Mensagens()[0].Tipo, TTipoMensagem::tmAlerta);

    // Two Cadeias sheets are both kept, and a further one with a number already stored is refused.
    ASSERT_TRUE(AdicionarArquivo(p, QStringLiteral("14"), TTipoFolha::Cadeias, png));
    ASSERT_TRUE(AdicionarArquivo(p, QStringLiteral("15"), TTipoFolha::Cadeias, png));
    ASSERT_TRUE(AdicionarArquivo(p, QStringLiteral("16"), TTipoFolha::ParalelasEgocifugasEUsVerticais, png));
    // A stored number again is refused before any image is asked for.
    EXPECT_FALSE(AdicionarArquivo(p, QStringLiteral("15"), TTipoFolha::Cadeias, png));
    EXPECT_EQ(FPresenter->Mensagens().back().Texto,
              QStringLiteral("O Numero da Folha [15] já foi utilizado em outro teste. Favor trocar o número da folha"));
    // Seven rows remain: four before the warning and three after it, while the refused fifteen
    // stores nothing.
    EXPECT_EQ(LinhasFolha(), 7);
    EXPECT_EQ(Linha(p, 6), (QStringList{QStringLiteral("7"), QStringLiteral("Paralelas Egocífugas e Us Verticais"), QStringLiteral("0000016")}));

    FPresenter->ClearMensagens();
    // allow starts false so that setting it to true is proven. With every type present, no message
    // appears.
    allow = false;
    p.ChangingToNextPage(allow);
    EXPECT_TRUE(allow);
    EXPECT_TRUE(FPresenter->Mensagens().empty());

    // Shown again, the rows keep their numbers.
    p.FormActivate();
    EXPECT_EQ(Linha(p, 0), (QStringList{QStringLiteral("1"), QStringLiteral("Lineogramas"), QStringLiteral("0000010")}));
    EXPECT_EQ(Linha(p, 4), (QStringList{QStringLiteral("5"), QStringLiteral("Cadeias"), QStringLiteral("0000014")}));
    EXPECT_EQ(Linha(p, 5), (QStringList{QStringLiteral("6"), QStringLiteral("Cadeias"), QStringLiteral("0000015")}));
}

TEST_F(FrmPasso2Test, ANumberUsedInAnotherTestIsRefused)
{
    {
        // The other examinee lives in a scope of its own, so only its stored sheet 4321 remains
        // after the save.
        auto outro = NovoCandidato(QStringLiteral("Outro"));
        NovaFolha(*outro->GetAvaliacao(), TTipoFolha::Cadeias, 4321);
        TQVT2Business::SaveCandidato(*outro);
    }
    TSaneDeTeste sane;
    TfrmPasso2 &p = Abrir();
    QTemporaryDir pasta;
    EXPECT_FALSE(AdicionarArquivo(p, QStringLiteral("4321"), TTipoFolha::Lineogramas, ImagemDeFolha(pasta.path(), QStringLiteral("a.png"), 150)));
    ASSERT_FALSE(FPresenter->Mensagens().empty());
    EXPECT_EQ(FPresenter->Mensagens().back().Texto,
              QStringLiteral("O Numero da Folha [4321] já foi utilizado em outro teste. Favor trocar o número da folha"));
    EXPECT_EQ(FCandidato->GetAvaliacao()->GetFolhasDeTeste().GetCount(), 0);
    // Focus returns to the number field, or no widget has focus at all when the window is not
    // active.
    EXPECT_TRUE(p.NumFolha()->hasFocus() || QApplication::focusWidget() == nullptr);

    // A blank number or 0 turns the number's label red.
    p.NumFolha()->setText(QStringLiteral("0"));
    p.BotaoAdicionar()->click();
    EXPECT_TRUE(Vermelho(p.RotuloNumFolha()));
}

TEST_F(FrmPasso2Test, DeletingAsksFirstAndRemovesTheRowAndTheImage)
{
    TSaneDeTeste sane;
    TfrmPasso2 &p = Abrir();
    QTemporaryDir pasta;
    ASSERT_TRUE(AdicionarArquivo(p, QStringLiteral("31"), TTipoFolha::Cadeias, ImagemDeFolha(pasta.path(), QStringLiteral("a.png"), 150)));
    p.FormActivate();
    // The spy exists before the selection because the image is shown after a read off the window's
    // thread.
    QSignalSpy exibida(&p, &TfrmPasso2::ImagemExibida);
    p.ListaFolhas()->setCurrentItem(p.ListaFolhas()->topLevelItem(0));
    // A selected sheet fills the number and type, disables Adicionar and enables Excluir.
    EXPECT_EQ(p.Estado(), TfrmPasso2::EstadoFolhaSelecionada);
    EXPECT_EQ(p.NumFolha()->text(), QStringLiteral("0000031"));
    EXPECT_EQ(p.TiposDeFolha()->currentText(), QStringLiteral("Cadeias"));
    EXPECT_FALSE(p.BotaoAdicionar()->isEnabled());
    EXPECT_TRUE(p.BotaoExcluir()->isEnabled());
    ASSERT_TRUE(exibida.wait(10000));

    // With no answer queued the presenter gives the default. Padrao bpSegundo marks the second
    // button as the default, so the row is kept.
    p.BotaoExcluir()->click(); // the default answer is "Não"
    ASSERT_EQ(FPresenter->Mensagens().size(), 1u);
    EXPECT_EQ(FPresenter->Mensagens()[0].Texto, QStringLiteral("Você confirma a exclusão dessa folha de teste?"));
    EXPECT_EQ(FPresenter->Mensagens()[0].Padrao, TBotaoPadrao::bpSegundo);
    EXPECT_EQ(LinhasFolha(), 1);

    // The queued mrYes answers the next question, and the sheet's row, its database row and its
    // image all go.
    FPresenter->QueueAnswer(mrYes);
    p.BotaoExcluir()->click();
    EXPECT_EQ(LinhasFolha(), 0);
    EXPECT_FALSE(QFileInfo::exists(CaminhoImagem(QStringLiteral("CA"), 31)));
    EXPECT_EQ(p.ListaFolhas()->topLevelItemCount(), 0);
    EXPECT_EQ(p.Estado(), TfrmPasso2::EstadoNovaFolha);
}

// A sheet whose stored image went missing does not stop the page: it is
// named, and its image can be loaded again.
TEST_F(FrmPasso2Test, AMissingImageIsNamedAndCanBeLoadedAgain)
{
    QTemporaryDir pasta;
    const QString png = ImagemDeFolha(pasta.path(), QStringLiteral("a.png"), 150);
    {
        TSaneDeTeste sane;
        TfrmPasso2 &p = Abrir();
        ASSERT_TRUE(AdicionarArquivo(p, QStringLiteral("21"), TTipoFolha::Lineogramas, png));
        ASSERT_TRUE(AdicionarArquivo(p, QStringLiteral("22"), TTipoFolha::Cadeias, png));
        // The wizard is closed and, after the image is deleted, the examinee is reloaded, so the
        // new page sees only what was stored.
        FWizard.reset();
    }
    const QString ausente = CaminhoImagem(QStringLiteral("CA"), 22);
    ASSERT_TRUE(QFile::remove(ausente));
    FCandidato = TQVT2Business::LoadCandidato(FCandidato->GetID());

    TSaneDeTeste sane;
    TfrmPasso2 &p = Abrir();
    // A missing image is listed in ArquivosAusentes and shown in the notice, with the full
    // sentence as its tooltip and the file name in its text. It is logged as WARN and turns the
    // row's type column red.
    EXPECT_EQ(p.ArquivosAusentes(), QStringList{ausente});
    EXPECT_EQ(p.Aviso()->toolTip(), QStringLiteral("Erro ao ler as imagens. O arquivo [%1] não existe.").arg(ausente));
    EXPECT_TRUE(p.Aviso()->text().contains(QFileInfo(ausente).fileName()));
    EXPECT_TRUE(I.LinhasLog().contains(QStringLiteral("WARN Erro ao ler as imagens. O arquivo [%1] não existe.").arg(ausente)));
    EXPECT_EQ(p.ListaFolhas()->topLevelItemCount(), 2);
    EXPECT_EQ(p.ListaFolhas()->topLevelItem(1)->foreground(1).color(), QColor(Qt::red));

    QSignalSpy exibida(&p, &TfrmPasso2::ImagemExibida);
    p.ListaFolhas()->setCurrentItem(p.ListaFolhas()->topLevelItem(1));
    // The signal may already have fired during setCurrentItem, so its count is checked before
    // waiting.
    ASSERT_TRUE(exibida.count() > 0 || exibida.wait(5000));
    EXPECT_TRUE(p.Visualizador()->GetMensagem().contains(ausente));
    // Unlike a sheet that has its image, a sheet with a missing image keeps Adicionar enabled, so
    // its image can be loaded again onto the same row.
    EXPECT_TRUE(p.BotaoAdicionar()->isEnabled());
    EXPECT_TRUE(p.BotaoExcluir()->isEnabled());

    p.Arquivo()->setChecked(true);
    p.SetArquivoEscolhido(png);
    QSignalSpy fim(&p, &TfrmPasso2::AdicaoTerminada);
    p.BotaoAdicionar()->click();
    ASSERT_TRUE(fim.count() > 0 || fim.wait(10000));
    EXPECT_TRUE(fim.first().at(0).toBool());
    // The reloaded image is written back to the same path, and the notice and the list of missing
    // files clear.
    EXPECT_EQ(Identify(ausente), QStringLiteral("70 150 150 PixelsPerInch"));
    EXPECT_TRUE(p.ArquivosAusentes().isEmpty());
    EXPECT_FALSE(p.Aviso()->isVisible());
    EXPECT_EQ(LinhasFolha(), 2);
}

// A case holds a driver name, the name shown by default, and the name shown when
// ApresentarTodosOsScanners is 1.
struct RCasoNome
{
    const char *Driver;
    const char *Exibido;
    const char *ExibidoComTodos;
};

class NomeDoScanner : public ::testing::TestWithParam<RCasoNome>
{
protected:
    TInstalacaoNegocio I;
};

TEST_P(NomeDoScanner, FollowsTheDisplayRulesUnlessAllAreShown)
{
    EXPECT_EQ(TfrmPasso2::ScannerEHomologado(QString::fromUtf8(GetParam().Driver)), QString::fromUtf8(GetParam().Exibido));
    // An [Avancado] section is appended to the ini. FreeConfiguracao makes the next read use the
    // new file.
    WriteFileBytes(I.Ini, ReadFileBytes(I.Ini) + "[Avancado]\r\nApresentarTodosOsScanners=1\r\n");
    FreeConfiguracao();
    EXPECT_EQ(TfrmPasso2::ScannerEHomologado(QString::fromUtf8(GetParam().Driver)), QString::fromUtf8(GetParam().ExibidoComTodos));
}

// A "WIA-" or "wia-" prefix becomes a "(WIA)" suffix, and a final word NETWORK or network becomes
// "na rede". "HP NETWORK 2" does not end in that word, so it stays unchanged, and with every
// scanner shown each name stays raw.
INSTANTIATE_TEST_SUITE_P(FrmPasso2, NomeDoScanner,
                         ::testing::Values(RCasoNome{"WIA-Canon LiDE 110", "Canon LiDE 110 (WIA)", "WIA-Canon LiDE 110"},
                                           RCasoNome{"wia-HP", "HP (WIA)", "wia-HP"},
                                           RCasoNome{"HP Scanjet NETWORK", "HP Scanjet na rede", "HP Scanjet NETWORK"},
                                           RCasoNome{"Epson network", "Epson na rede", "Epson network"},
                                           RCasoNome{"HP NETWORK 2", "HP NETWORK 2", "HP NETWORK 2"},
                                           RCasoNome{"test:0", "test:0", "test:0"},
                                           RCasoNome{"escl:http://10.0.0.5:80", "escl:http://10.0.0.5:80", "escl:http://10.0.0.5:80"}));

// Every control a keyboard reaches has a name for assistive tools, and Tab
// goes through them in reading order.
TEST_F(FrmPasso2Test, ControlsHaveNamesAndTabFollowsTheReadingOrder)
{
    TSaneDeTeste sane;
    TfrmPasso2 &p = Abrir();
    for (QWidget *w : p.findChildren<QWidget *>()) {
        // Viewports of scroll areas are skipped, and so are widgets that never take focus. Every
        // other child needs a name that is not blank.
        if (w->focusPolicy() == Qt::NoFocus || qobject_cast<QAbstractScrollArea *>(w->parentWidget()))
            continue;
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty()) << w->objectName().toStdString();
    }
    // The name comes from the buddy label's text, colon included.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(p.NumFolha())->text(QAccessible::Name), QStringLiteral("Número da Folha:"));
    EXPECT_EQ(p.RotuloNumFolha()->buddy(), p.NumFolha());
    EXPECT_EQ(p.RotuloTipoFolha()->buddy(), p.TiposDeFolha());
    EXPECT_EQ(p.RotuloSources()->buddy(), p.Sources());

    const QStringList ordem = {QStringLiteral("edtNumFolha"), QStringLiteral("cmbTiposDeFolha"), QStringLiteral("rdScaner"),
                               QStringLiteral("rdArquivo"), QStringLiteral("cmbSources"), QStringLiteral("btnProcurar"),
                               QStringLiteral("btnNovaFolha"), QStringLiteral("btnExcluir"), QStringLiteral("btnAlterarTipo"),
                               QStringLiteral("btnAdicionar"),
                               QStringLiteral("btnCancelarAquisicao"), QStringLiteral("lvFolhasDeTeste"), QStringLiteral("ieFolha")};
    // The walk starts at the number field and follows nextInFocusChain, skipping widgets that
    // cannot take focus, have no name or are not in the list. Each widget reached must be the next
    // name in the list.
    QWidget *w = p.NumFolha();
    for (int i = 1; i < ordem.size(); ++i) {
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus || w->objectName().isEmpty() || !ordem.contains(w->objectName()))
            w = w->nextInFocusChain();
        EXPECT_EQ(w->objectName(), ordem[i]);
    }
}


// The "#" column is the row's place in the list, whatever happened before.
TEST_F(FrmPasso2Test, RowsAreNumberedOneToNAfterAddsDeletionsAndReopening)
{
    TSaneDeTeste sane;
    TfrmPasso2 &p = Abrir();
    QTemporaryDir pasta;
    const QString png = ImagemDeFolha(pasta.path(), QStringLiteral("a.png"), 150);
    const TTipoFolha tipos[] = {TTipoFolha::Lineogramas, TTipoFolha::ZigueZague, TTipoFolha::EscadasECirculos, TTipoFolha::Cadeias};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(AdicionarArquivo(p, QString::number(60 + i), tipos[i], png));
    // Each row gives "<#> <number>", for example "1 0000060".
    auto numeros = [&] {
        QStringList n;
        for (int i = 0; i < p.ListaFolhas()->topLevelItemCount(); ++i)
            n << Linha(p, i).value(0) + QLatin1Char(' ') + Linha(p, i).value(2);
        return n;
    };
    EXPECT_EQ(numeros(), (QStringList{"1 0000060", "2 0000061", "3 0000062", "4 0000063"}));

    // Deleting the second row removes 0000061, and the rows after it are renumbered 2 and 3.
    p.ListaFolhas()->setCurrentItem(p.ListaFolhas()->topLevelItem(1));
    FPresenter->QueueAnswer(mrYes);
    p.BotaoExcluir()->click();
    EXPECT_EQ(numeros(), (QStringList{"1 0000060", "2 0000062", "3 0000063"}));
    ASSERT_TRUE(AdicionarArquivo(p, QStringLiteral("64"), TTipoFolha::ZigueZague, png));
    EXPECT_EQ(numeros(), (QStringList{"1 0000060", "2 0000062", "3 0000063", "4 0000064"}));

    // Each row still designates its own sheet.
    p.ListaFolhas()->setCurrentItem(p.ListaFolhas()->topLevelItem(3));
    // The fourth row shows sheet 64, so a row points to its own sheet rather than to a position in
    // the list.
    EXPECT_EQ(p.NumFolha()->text(), QStringLiteral("0000064"));
    p.FormActivate();
    EXPECT_EQ(numeros(), (QStringList{"1 0000060", "2 0000062", "3 0000063", "4 0000064"}));
}

// However the user leaves the number field for Adicionar, a number another
// test used is said once, and nothing is stored.
TEST_F(FrmPasso2Test, ANumberAlreadyUsedIsSaidOnceWhicheverWayTheAddStarts)
{
    {
        auto outro = NovoCandidato(QStringLiteral("Outro"));
        NovaFolha(*outro->GetAvaliacao(), TTipoFolha::Cadeias, 4321);
        TQVT2Business::SaveCandidato(*outro);
    }
    TSaneDeTeste sane;
    TfrmPasso2 &p = Abrir();
    // Mostrar is needed here because key presses and focus changes only reach the active window.
    Mostrar(p);
    p.Arquivo()->setChecked(true);
    // The path must never be read: a number already used has to be refused before any file is
    // opened.
    p.SetArquivoEscolhido(QStringLiteral("/nao/deve/ser/lido.png"));

    const QString mensagem = QStringLiteral("O Numero da Folha [4321] já foi utilizado em outro teste. Favor trocar o número da folha");
    const std::pair<const char *, std::function<void()>> gestos[] = {
        {"Enter", [&] { QTest::keyClick(p.NumFolha(), Qt::Key_Return); }},
        {"clique em Adicionar", [&] { QTest::mouseClick(p.BotaoAdicionar(), Qt::LeftButton); }},
        {"Tab", [&] { QTest::keyClick(p.NumFolha(), Qt::Key_Tab); }},
    };
    for (const auto &[nome, gesto] : gestos) {
        SCOPED_TRACE(nome);
        FPresenter->ClearMensagens();
        p.NumFolha()->clear();
        p.TiposDeFolha()->setCurrentIndex(static_cast<int>(TTipoFolha::Lineogramas));
        p.NumFolha()->setFocus();
        // Focus arrives through events, so the test waits for it before typing.
        ASSERT_TRUE(Esperar([&] { return p.NumFolha()->hasFocus(); }));
        QTest::keyClicks(p.NumFolha(), QStringLiteral("4321"));
        gesto();
        // Events raised by the gesture are delivered before the messages are counted, so a second
        // message would show up.
        QApplication::processEvents();
        ASSERT_EQ(FPresenter->Mensagens().size(), 1u);
        EXPECT_EQ(FPresenter->Mensagens()[0].Texto, mensagem);
        EXPECT_FALSE(p.Ocupada());
        EXPECT_EQ(FCandidato->GetAvaliacao()->GetFolhasDeTeste().GetCount(), 0);
        // Enter in the number field adds; it does not also go to the next step.
        EXPECT_EQ(FWizard->PaginaAtual(), 1);
    }
    EXPECT_EQ(LinhasFolha(), 0);
}

// A file being read shows the busy bar, then the full one; an add refused
// at once shows none.
TEST_F(FrmPasso2Test, TheProgressBarMovesWhileAFileIsReadAndStaysHiddenForARefusal)
{
    TSaneDeTeste sane;
    TfrmPasso2 &p = Abrir();
    QTemporaryDir pasta;
    EXPECT_TRUE(p.Progresso()->isHidden());

    p.NumFolha()->clear();
    p.TiposDeFolha()->setCurrentIndex(static_cast<int>(TTipoFolha::Cadeias));
    p.BotaoAdicionar()->click(); // no number: refused at once
    EXPECT_TRUE(Vermelho(p.RotuloNumFolha()));
    EXPECT_TRUE(p.Progresso()->isHidden());
    EXPECT_TRUE(p.RotuloProgresso()->isHidden());

    p.Arquivo()->setChecked(true);
    p.SetArquivoEscolhido(ImagemDeFolha(pasta.path(), QStringLiteral("a.png"), 150));
    p.NumFolha()->setText(QStringLiteral("91"));
    p.TiposDeFolha()->setCurrentIndex(static_cast<int>(TTipoFolha::Cadeias));
    QSignalSpy fim(&p, &TfrmPasso2::AdicaoTerminada);
    p.BotaoAdicionar()->click();
    // Right after the click the signal has not come, because the read runs off the window's
    // thread, and the bar is in busy mode with a maximum of 0.
    ASSERT_TRUE(fim.isEmpty()) << "the read runs off the window's thread";
    EXPECT_FALSE(p.Progresso()->isHidden());
    EXPECT_EQ(p.Progresso()->maximum(), 0); // busy
    ASSERT_TRUE(fim.wait(30000));
    EXPECT_TRUE(fim.first().at(0).toBool());
    EXPECT_FALSE(p.Progresso()->isHidden());
    EXPECT_EQ(p.Progresso()->maximum(), 100);
    EXPECT_EQ(p.Progresso()->value(), 100);
    EXPECT_EQ(p.RotuloProgresso()->text(), QStringLiteral("100%"));
    // The full bar stays for TempoProgressoCompleto; the extra 2000 ms is a margin for the timer.
    EXPECT_TRUE(Esperar([&] { return p.Progresso()->isHidden(); }, TfrmPasso2::TempoProgressoCompleto + 2000));

    // An unreadable file: the bar goes with the message.
    const QString ruim = pasta.filePath(QStringLiteral("ruim.jpg"));
    WriteFileBytes(ruim, "não é imagem");
    EXPECT_FALSE(AdicionarArquivo(p, QStringLiteral("92"), TTipoFolha::Lineogramas, ruim));
    // A refused file hides the bar along with its message.
    EXPECT_TRUE(p.Progresso()->isHidden());
}

// Step 2 shows the sheet in the view of the analysis: the whole image with
// its resolution, fitted, zoomed with the keys, and never marked.
TEST_F(FrmPasso2Test, ASelectedSheetIsShownInTheSheetViewWithoutMarking)
{
    TSaneDeTeste sane;
    TfrmPasso2 &p = Abrir();
    Mostrar(p);
    QTemporaryDir pasta;
    ASSERT_TRUE(AdicionarArquivo(p, QStringLiteral("41"), TTipoFolha::Lineogramas, ImagemDeFolha(pasta.path(), QStringLiteral("a.png"), 300)));
    p.FormActivate();
    TVisualizadorFolha &v = *p.Visualizador();
    // After FormActivate the viewer holds no image until a row is selected.
    EXPECT_FALSE(v.TemImagem());

    QSignalSpy exibida(&p, &TfrmPasso2::ImagemExibida);
    p.ListaFolhas()->setCurrentItem(p.ListaFolhas()->topLevelItem(0));
    // While the image loads, the bar is in busy mode.
    EXPECT_FALSE(p.Progresso()->isHidden());
    EXPECT_EQ(p.Progresso()->maximum(), 0);
    ASSERT_TRUE(exibida.wait(10000));
    EXPECT_EQ(p.Progresso()->value(), 100);
    EXPECT_EQ(v.GetImagem().size(), QSize(1240, 1754));
    EXPECT_EQ(v.GetDpiX(), 300);
    EXPECT_TRUE(v.GetMensagem().isEmpty());
    // Fitting to the viewport needs a zoom below 100, because 1754 pixels are taller than the
    // view. The scaled height may exceed the viewport height by at most 1 pixel for rounding.
    EXPECT_LT(v.GetZoom(), 100.0);
    EXPECT_LE(v.GetZoom() / 100.0 * 1754, v.viewport()->height() + 1);

    // Ctrl+1 shows the image at 100% and Ctrl+0 fits it again.
    QTest::keyClick(&v, Qt::Key_1, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(v.GetZoom(), 100.0);
    QTest::keyClick(&v, Qt::Key_0, Qt::ControlModifier);
    EXPECT_LT(v.GetZoom(), 100.0);

    // With the mouse mode at Nenhum, a drag from image point (200,200) to (900,1400), converted to
    // screen points, adds no object and leaves no selection.
    EXPECT_EQ(v.GetModoMouse(), TModoMouseFolha::Nenhum);
    const QPoint a = v.PosicaoNaTela(QPoint(200, 200)).toPoint();
    const QPoint b = v.PosicaoNaTela(QPoint(900, 1400)).toPoint();
    QTest::mousePress(v.viewport(), Qt::LeftButton, {}, a);
    QTest::mouseMove(v.viewport(), b);
    QTest::mouseRelease(v.viewport(), Qt::LeftButton, {}, b);
    EXPECT_EQ(v.QtdObjetos(), 0);
    EXPECT_FALSE(v.TemSelecao());
}

namespace {

// Answers the question of "Alterar Tipo" with a type, or cancels it (empty).
class TRespondeNovoTipo
{
public:
    // Dialogs other than QInputDialog are rejected. For the type question the label, the options
    // and the proposed text are recorded, and an empty tipo cancels while any other value is set
    // and accepted.
    explicit TRespondeNovoTipo(const QString &tipo)
        : FModais([this, tipo](QDialog *d) {
            auto *dialogo = qobject_cast<QInputDialog *>(d);
            if (dialogo == nullptr) {
                d->reject();
                return;
            }
            Pergunta = dialogo->labelText();
            Opcoes = dialogo->comboBoxItems();
            Proposta = dialogo->textValue();
            if (tipo.isEmpty()) {
                dialogo->reject();
                return;
            }
            dialogo->setTextValue(tipo);
            dialogo->accept();
        })
    {
    }
    // Vezes counts every modal dialog the handler received, including rejected ones.
    int Vezes() const { return FModais.Quantidade; }
    QString Pergunta;
    QStringList Opcoes;
    QString Proposta;

private:
    TRespondeModais FModais;
};

} // namespace

TEST_F(FrmPasso2Test, ChangingASheetsTypeRenamesItsImageAndStoresIt)
{
    TSaneDeTeste sane;
    TfrmPasso2 &p = Abrir();
    QTemporaryDir pasta;
    const QString png = ImagemDeFolha(pasta.path(), QStringLiteral("a.png"), 150);
    ASSERT_TRUE(AdicionarArquivo(p, QStringLiteral("21"), TTipoFolha::ZigueZague, png));
    ASSERT_TRUE(AdicionarArquivo(p, QStringLiteral("22"), TTipoFolha::Lineogramas, png));
    // Changing from Lineogramas to Cadeias renames "…LG[22].jpg" to "…CA[22].jpg", and the file's
    // bytes must stay the same.
    const QString antigo = CaminhoImagem(QStringLiteral("LG"), 22);
    const QString novo = CaminhoImagem(QStringLiteral("CA"), 22);
    const QByteArray bytes = ReadFileBytes(antigo);
    ASSERT_FALSE(bytes.isEmpty());

    EXPECT_FALSE(p.BotaoAlterarTipo()->isEnabled()); // nothing selected
    EXPECT_EQ(QAccessible::queryAccessibleInterface(p.BotaoAlterarTipo())->text(QAccessible::Name), QStringLiteral("Alterar Tipo"));
    Mostrar(p);
    p.ListaFolhas()->setCurrentItem(p.ListaFolhas()->topLevelItem(1));
    EXPECT_TRUE(p.BotaoAlterarTipo()->isEnabled());
    {
        TRespondeNovoTipo cancela{QString()};
        QTest::keyClick(p.ListaFolhas(), Qt::Key_T, Qt::AltModifier);
        EXPECT_TRUE(Esperar([&] { return cancela.Vezes() == 1; })); // a mnemonic clicks after a short animation
        EXPECT_EQ(cancela.Pergunta, QStringLiteral("Novo tipo da folha 0000022 (atual: Lineogramas):"));
        // Five types are offered, and the sheet's current type is left out.
        EXPECT_EQ(cancela.Opcoes.size(), 5);
        EXPECT_FALSE(cancela.Opcoes.contains(QStringLiteral("Lineogramas")));
        EXPECT_EQ(ReadFileBytes(antigo), bytes);
    }
    // The type picked in the page's list is proposed.
    p.TiposDeFolha()->setCurrentIndex(static_cast<int>(TTipoFolha::Cadeias));
    TRespondeNovoTipo resposta(QStringLiteral("Cadeias"));
    p.BotaoAlterarTipo()->click();
    ASSERT_EQ(resposta.Vezes(), 1);
    EXPECT_EQ(resposta.Proposta, QStringLiteral("Cadeias"));
    // The message after << is built only when the check fails, that is when a message exists, so
    // index 0 is present.
    EXPECT_TRUE(FPresenter->Mensagens().empty()) << FPresenter->Mensagens()[0].Texto.toStdString();

    EXPECT_FALSE(QFileInfo::exists(antigo));
    EXPECT_EQ(ReadFileBytes(novo), bytes);
    EXPECT_EQ(Linha(p, 1), (QStringList{QStringLiteral("2"), QStringLiteral("Cadeias"), QStringLiteral("0000022")}));
    EXPECT_EQ(p.Estado(), TfrmPasso2::EstadoFolhaSelecionada);
    EXPECT_EQ(p.TiposDeFolha()->currentText(), QStringLiteral("Cadeias"));
    EXPECT_TRUE(p.ArquivosAusentes().isEmpty());
    EXPECT_TRUE(I.LinhasLog().contains(
        QStringLiteral("INFO Tipo da folha 0000022 alterado de Lineogramas para Cadeias; imagem [%1].").arg(novo)));

    // Reloading from the database proves the new type and the new file name were stored, not just
    // shown.
    const auto lido = TQVT2Business::LoadCandidato(FCandidato->GetID());
    const TFolhaDeTeste *folha = lido->GetAvaliacao()->GetFolhasDeTeste().GetItems(1);
    EXPECT_EQ(folha->GetTipoFolha(), TTipoFolha::Cadeias);
    EXPECT_EQ(folha->GetNomeArquivoCompleto(), novo);
    EXPECT_EQ(LinhasFolha(), 2);
}

// Refused before anything changes: a sheet with analysed sub-tests, and a
// type the assessment already has under the same number.
TEST_F(FrmPasso2Test, ChangingTheTypeIsRefusedForAnalysedSheetsAndForATypeAndNumberAlreadyThere)
{
    // Sheet 31 has both hands analysed as Verticais, which makes two analysed sub-tests. Sheets 32
    // of ZigueZague and Cadeias set up the clash of type and number.
    TFolhaDeTeste *analisada = NovaFolha(*FCandidato->GetAvaliacao(), TTipoFolha::Lineogramas, 31);
    MarcarLineogramas(*analisada, TMao::Esquerda, TSubTiposDeTeste::Verticais);
    MarcarLineogramas(*analisada, TMao::Direita, TSubTiposDeTeste::Verticais);
    NovaFolha(*FCandidato->GetAvaliacao(), TTipoFolha::ZigueZague, 32);
    NovaFolha(*FCandidato->GetAvaliacao(), TTipoFolha::Cadeias, 32);
    TQVT2Business::SaveCandidato(*FCandidato);
    TSaneDeTeste sane;
    TfrmPasso2 &p = Abrir();

    struct RCaso
    {
        int Linha;
        const char *Resposta;
        int Perguntas;
        QString Mensagem;
    };
    // Row 0 is refused before the question is asked, so no question appears. Row 1 asks once, and
    // choosing Cadeias then clashes with the Cadeias sheet 32.
    const RCaso casos[] = {
        {0, "Cadeias", 0,
         QStringLiteral("O tipo da folha 0000031 não pode ser alterado: 2 subtestes já foram analisados como Lineogramas. Exclua "
                        "essas análises no passo Análise Quantitativa (botão Excluir Análise), ou exclua a folha e adicione-a "
                        "novamente.")},
        {1, "Cadeias", 1, QStringLiteral("Já existe uma folha do tipo Cadeias na avaliação com o mesmo número de identificação.")},
    };
    for (const RCaso &caso : casos) {
        SCOPED_TRACE(caso.Linha);
        FPresenter->ClearMensagens();
        const QStringList antes = Linha(p, caso.Linha);
        p.ListaFolhas()->setCurrentItem(p.ListaFolhas()->topLevelItem(caso.Linha));
        TRespondeNovoTipo resposta(QString::fromUtf8(caso.Resposta));
        p.BotaoAlterarTipo()->click();
        EXPECT_EQ(resposta.Vezes(), caso.Perguntas);
        ASSERT_EQ(FPresenter->Mensagens().size(), 1u);
        EXPECT_EQ(FPresenter->Mensagens()[0].Texto, caso.Mensagem);
        // Each refused change leaves its row as it was, and the stored types are checked once
        // after the loop.
        EXPECT_EQ(Linha(p, caso.Linha), antes);
    }
    const auto lido = TQVT2Business::LoadCandidato(FCandidato->GetID());
    EXPECT_EQ(lido->GetAvaliacao()->GetFolhasDeTeste().GetItems(0)->GetTipoFolha(), TTipoFolha::Lineogramas);
    EXPECT_EQ(lido->GetAvaliacao()->GetFolhasDeTeste().GetItems(1)->GetTipoFolha(), TTipoFolha::ZigueZague);
}

// A file in the way or a save that fails: the sheet, its row, its stored
// row and its image stay as they were, and the next try succeeds.
TEST_F(FrmPasso2Test, AChangeOfTypeThatFailsLeavesTheSheetAndItsImageAsTheyWere)
{
    TSaneDeTeste sane;
    TfrmPasso2 &p = Abrir();
    QTemporaryDir pasta;
    ASSERT_TRUE(AdicionarArquivo(p, QStringLiteral("51"), TTipoFolha::Lineogramas, ImagemDeFolha(pasta.path(), QStringLiteral("a.png"), 150)));
    const QString antigo = CaminhoImagem(QStringLiteral("LG"), 51);
    const QString novo = CaminhoImagem(QStringLiteral("ZZ"), 51);
    const QByteArray bytes = ReadFileBytes(antigo);
    auto inalterada = [&] {
        EXPECT_EQ(ReadFileBytes(antigo), bytes);
        EXPECT_EQ(Linha(p, 0), (QStringList{QStringLiteral("1"), QStringLiteral("Lineogramas"), QStringLiteral("0000051")}));
        const TFolhaDeTeste *folha = FCandidato->GetAvaliacao()->GetFolhasDeTeste().GetItems(0);
        EXPECT_EQ(folha->GetTipoFolha(), TTipoFolha::Lineogramas);
        EXPECT_EQ(folha->GetNomeArquivoCompleto(), antigo);
        const auto lido = TQVT2Business::LoadCandidato(FCandidato->GetID());
        EXPECT_EQ(lido->GetAvaliacao()->GetFolhasDeTeste().GetItems(0)->GetTipoFolha(), TTipoFolha::Lineogramas);
        EXPECT_EQ(lido->GetAvaliacao()->GetFolhasDeTeste().GetItems(0)->GetNomeArquivoCompleto(), antigo);
    };
    auto alterar = [&] {
        FPresenter->ClearMensagens();
        // Clearing the selection first makes selecting row 0 a real change, so the page reacts
        // even when that row was already selected.
        p.ListaFolhas()->setCurrentItem(nullptr);
        p.ListaFolhas()->setCurrentItem(p.ListaFolhas()->topLevelItem(0));
        TRespondeNovoTipo resposta(QStringLiteral("Zigue-Zague"));
        p.BotaoAlterarTipo()->click();
        EXPECT_EQ(resposta.Vezes(), 1);
    };

    // A file left where the new name points is not overwritten.
    WriteFileBytes(novo, "outro arquivo");
    alterar();
    ASSERT_EQ(FPresenter->Mensagens().size(), 1u);
    // The message names the file already at the new path, and that file's contents are left
    // untouched.
    EXPECT_TRUE(FPresenter->Mensagens()[0].Texto.contains(QStringLiteral("já existe um arquivo [%1]").arg(novo)))
        << FPresenter->Mensagens()[0].Texto.toStdString();
    EXPECT_EQ(ReadFileBytes(novo), QByteArray("outro arquivo"));
    inalterada();
    ASSERT_TRUE(QFile::remove(novo));

    TRawDb(I.Banco).ExecStatement(QStringLiteral(
        "CREATE TRIGGER falha BEFORE UPDATE ON FolhaDeTeste BEGIN SELECT RAISE(ABORT, 'falha injetada'); END"));
    alterar();
    ASSERT_EQ(FPresenter->Mensagens().size(), 1u);
    EXPECT_TRUE(FPresenter->Mensagens()[0].Texto.contains(QStringLiteral("falha injetada")));
    EXPECT_FALSE(QFileInfo::exists(novo));
    inalterada();

    TRawDb(I.Banco).ExecStatement(QStringLiteral("DROP TRIGGER falha"));
    // With the trigger gone, the same change succeeds: the image moves to the new name with the
    // same bytes.
    alterar();
    EXPECT_TRUE(FPresenter->Mensagens().empty());
    EXPECT_FALSE(QFileInfo::exists(antigo));
    EXPECT_EQ(ReadFileBytes(novo), bytes);
    EXPECT_EQ(Linha(p, 0), (QStringList{QStringLiteral("1"), QStringLiteral("Zigue-Zague"), QStringLiteral("0000051")}));
}

// With Qt's catalogue loaded as the program loads it, the open dialog has
// no English left: captions, the folder type, dates; and it starts in the
// folder the last sheet came from.
TEST_F(FrmPasso2Test, TheOpenDialogSpeaksPortugueseAndStartsInTheLastFolderUsed)
{
    QTranslator tradutor;
    // TraduzirQt loads Qt's catalogue as the program loads it. The guard resets the default locale
    // to C when the test ends, even when an ASSERT returns early.
    ASSERT_TRUE(TDorvApplication::TraduzirQt(tradutor));
    struct RVoltaLocale
    {
        ~RVoltaLocale() { QLocale::setDefault(QLocale::c()); }
    } volta;
    TSaneDeTeste sane;
    TfrmPasso2 &p = Abrir();
    QTemporaryDir pasta;
    // The subfolder is there so the dialog's folder-type column has an entry to check.
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("Digitalizações")));
    const QString png = ImagemDeFolha(pasta.path(), QStringLiteral("a.png"), 150);
    const QString outra = ImagemDeFolha(pasta.path(), QStringLiteral("b.png"), 150);
    ASSERT_TRUE(AdicionarArquivo(p, QStringLiteral("71"), TTipoFolha::Lineogramas, png));
    // A file opened by path is still remembered as the folder of the last sheet.
    EXPECT_EQ(TDialogoAbrirFolha::UltimaPasta(), QFileInfo(png).absolutePath());

    QString inicial;
    QString tipoDaPasta;
    QString dataDoArquivo;
    QStringList textos;
    TRespondeModais resposta([&](QDialog *d) {
        auto *dialogo = qobject_cast<QFileDialog *>(d);
        if (dialogo == nullptr) {
            d->reject();
            return;
        }
        inicial = dialogo->directory().absolutePath();
        auto *arvore = dialogo->findChild<QTreeView *>(QStringLiteral("treeView"));
        // Returns the row in the file list whose name matches, or -1 when there is none.
        auto linha = [&](const QString &nome) {
            for (int i = 0; i < arvore->model()->rowCount(arvore->rootIndex()); ++i)
                if (arvore->model()->index(i, 0, arvore->rootIndex()).data().toString() == nome)
                    return i;
            return -1;
        };
        // The folder is listed, and its details gathered, off the window's thread.
        Esperar([&] {
            const int a = linha(QStringLiteral("a.png"));
            return a >= 0 && linha(QStringLiteral("Digitalizações")) >= 0
                && !arvore->model()->index(a, 3, arvore->rootIndex()).data().toString().isEmpty();
        });
        // In the file list, column 2 holds the type and column 3 the modification date.
        tipoDaPasta = arvore->model()->index(linha(QStringLiteral("Digitalizações")), 2, arvore->rootIndex()).data().toString();
        dataDoArquivo = arvore->model()->index(linha(QStringLiteral("a.png")), 3, arvore->rootIndex()).data().toString();
        // Every visible string is gathered: label and button texts, tooltips, accessible names,
        // column headers, every cell and the sidebar entries.
        for (QWidget *w : dialogo->findChildren<QWidget *>()) {
            if (auto *l = qobject_cast<QLabel *>(w))
                textos << l->text();
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                textos << b->text();
            textos << w->toolTip() << w->accessibleName();
        }
        for (int c = 0; c < 4; ++c)
            textos << arvore->model()->headerData(c, Qt::Horizontal).toString();
        for (int i = 0; i < arvore->model()->rowCount(arvore->rootIndex()); ++i)
            for (int c = 0; c < 4; ++c)
                textos << arvore->model()->index(i, c, arvore->rootIndex()).data().toString();
        auto *lateral = dialogo->findChild<QAbstractItemView *>(QStringLiteral("sidebar"));
        for (int i = 0; i < lateral->model()->rowCount(); ++i)
            textos << lateral->model()->index(i, 0).data().toString();
        // Typed as a person would (selectFile leaves a focused name field alone).
        dialogo->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(outra);
        d->accept(); // QFileDialog::accept, through the public QDialog one
    });
    // Clearing the chosen file makes Adicionar open the dialog instead.
    p.SetArquivoEscolhido(std::nullopt);
    ASSERT_TRUE(Adicionar(p, QStringLiteral("72"), TTipoFolha::ZigueZague));
    EXPECT_EQ(resposta.Quantidade, 1);
    // Canonical paths are compared so that a symbolic link in the temporary path does not cause a
    // mismatch.
    EXPECT_EQ(QFileInfo(inicial).canonicalFilePath(), QFileInfo(pasta.path()).canonicalFilePath());
    EXPECT_EQ(Identify(CaminhoImagem(QStringLiteral("ZZ"), 72)), QStringLiteral("70 150 150 PixelsPerInch"));

    EXPECT_EQ(tipoDaPasta, QStringLiteral("Pasta"));
    const QLocale portugues(QLocale::Portuguese, QLocale::Brazil);
    // The date must be in Brazilian Portuguese short format, such as a date with the day first.
    EXPECT_EQ(dataDoArquivo, portugues.toString(QFileInfo(png).lastModified(), QLocale::ShortFormat));
    EXPECT_TRUE(textos.contains(QStringLiteral("Procurar em:")));
    EXPECT_TRUE(textos.contains(QStringLiteral("Computador")));
    EXPECT_TRUE(textos.contains(QStringLiteral("Data de modificação")));
    // The English words are matched as whole words after the '&' mnemonics are removed, so "&Open"
    // is caught too. The month names catch dates written in English.
    const QRegularExpression ingles(QStringLiteral("\\b(Look in|File name|Files of type|Open|Cancel|Back|Forward|Parent Directory|"
                                                   "Create New Folder|List View|Detail View|Computer|Folder|Name|Size|Type|"
                                                   "Date Modified|Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)\\b"));
    for (const QString &texto : textos)
        EXPECT_FALSE(ingles.match(QString(texto).remove(QLatin1Char('&'))).hasMatch()) << texto.toStdString();
}

// Without a folder used yet, or with it gone: pictures, then documents, then home.
TEST(TDialogoAbrirFolha, StartsInTheLastFolderElsePicturesElseDocumentsElseHome)
{
    QTemporaryDir casa;
    const QByteArray home = qgetenv("HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    // HOME and XDG_CONFIG_HOME are redirected so the standard pictures and documents folders
    // resolve inside the temporary folder. The old values are saved first and put back at the end.
    qputenv("HOME", QFile::encodeName(casa.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(casa.filePath(QStringLiteral(".config"))));
    const QString imagens = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_TRUE(imagens.startsWith(casa.path()));
    EXPECT_TRUE(documentos.startsWith(casa.path()));
    const QString usada = casa.filePath(QStringLiteral("scanner"));
    ASSERT_TRUE(QDir().mkpath(usada) && QDir().mkpath(imagens) && QDir().mkpath(documentos));

    // Remembering a file keeps its folder as the starting folder for later dialogs.
    TDialogoAbrirFolha::LembrarArquivo(usada + QStringLiteral("/folha.jpg"));
    EXPECT_EQ(TDialogoAbrirFolha::PastaInicial(), usada);
    EXPECT_EQ(TDialogoAbrirFolha(nullptr).directory().absolutePath(), usada);
    // Once the remembered folder is gone, the starting folder falls back to pictures.
    ASSERT_TRUE(QDir(usada).removeRecursively()); // a removed stick
    EXPECT_EQ(TDialogoAbrirFolha::PastaInicial(), imagens);
    // Remembering an empty name keeps the same fallback.
    TDialogoAbrirFolha::LembrarArquivo(QString());
    EXPECT_EQ(TDialogoAbrirFolha::PastaInicial(), imagens);
    ASSERT_TRUE(QDir(imagens).removeRecursively());
    EXPECT_EQ(TDialogoAbrirFolha::PastaInicial(), documentos);
    ASSERT_TRUE(QDir(documentos).removeRecursively());
    EXPECT_EQ(TDialogoAbrirFolha::PastaInicial(), QDir::homePath());

    qputenv("HOME", home);
    // isNull tells an unset variable from an empty one, so a variable that was unset before is
    // unset again rather than set empty.
    if (config.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", config);
}
