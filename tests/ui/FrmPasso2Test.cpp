#include "../services/InstalacaoNegocio.h"
#include "SaneDeTeste.h"

#include "persistence/ArvoreDeTeste.h"

#include "core/General.h"
#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/FolhaDeTeste.h"
#include "model/Interpretacao.h"
#include "services/QVT2Business.h"
#include "ui/FrmAdicionarTeste.h"
#include "ui/FrmPasso2.h"
#include "ui/FrmResolucaoImagem.h"
#include "ui/ImagemFolha.h"
#include "ui/Scanner.h"
#include "ui/VisualizadorCaptura.h"

#include <QAbstractScrollArea>
#include <cmath>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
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

QString Identify(const QString &arquivo)
{
    QProcess p;
    p.setStandardInputFile(arquivo);
    p.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%Q %x %y %U"), QStringLiteral("jpeg:-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

bool Vermelho(const QLabel *rotulo)
{
    return rotulo->palette().color(QPalette::WindowText) == QColor(Qt::red);
}

// A sheet picture of A4 width, written by Qt with a resolution, or with
// none (a JFIF header that states only the aspect ratio).
QString ImagemDeFolha(const QString &pasta, const QString &nome, int dpi)
{
    QImage imagem(1240, 1754, QImage::Format_RGB888);
    imagem.fill(Qt::white);
    QPainter(&imagem).drawLine(100, 100, 1000, 1500);
    const int dpm = static_cast<int>(std::lround((dpi > 0 ? dpi : 96) / 0.0254));
    imagem.setDotsPerMeterX(dpm);
    imagem.setDotsPerMeterY(dpm);
    const QString arquivo = pasta + QLatin1Char('/') + nome;
    EXPECT_TRUE(QImageWriter(arquivo).write(imagem));
    if (dpi == 0 && nome.endsWith(QLatin1String(".jpg"))) {
        QByteArray bytes = ReadFileBytes(arquivo);
        const qsizetype jfif = bytes.indexOf(QByteArray("JFIF\0", 5));
        EXPECT_GT(jfif, 0);
        bytes.replace(jfif + 7, 5, QByteArray("\0\0\1\0\1", 5));
        WriteFileBytes(arquivo, bytes);
    }
    return arquivo;
}

// Answers the resolution question when it opens: a value, or cancel (0).
class TRespondeResolucao
{
public:
    explicit TRespondeResolucao(int resposta) : FResposta(resposta)
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            auto *d = qobject_cast<TfrmResolucaoImagem *>(QApplication::activeModalWidget());
            if (d == nullptr)
                return;
            Proposta = d->Resolucao();
            Texto = d->findChild<QLabel *>(QStringLiteral("lblExplicacao"))->text();
            ++Vezes;
            if (FResposta > 0) {
                d->Campo()->setValue(FResposta);
                d->accept();
            } else {
                d->reject();
            }
        });
        FTimer.start(20);
    }
    int Vezes = 0;
    int Proposta = 0;
    QString Texto;

private:
    int FResposta;
    QTimer FTimer;
};

class FrmPasso2Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FPresenter = &InstallScriptedPresenter();
        DAOFacade();
        FCandidato = NovoCandidato();
        TQVT2Business::SaveCandidato(*FCandidato);
    }

    void TearDown() override { FWizard.reset(); }

    // The wizard on the examinee, step 2 active, the scanner search ended.
    TfrmPasso2 &Abrir()
    {
        FWizard = std::make_unique<TfrmAdicionarTeste>(*FCandidato);
        auto *p = static_cast<TfrmPasso2 *>(FWizard->Pagina(1));
        if (p->ProcurandoScanners()) {
            QSignalSpy spy(p, &TfrmPasso2::ScannersListados);
            EXPECT_TRUE(spy.wait(30000));
        }
        p->FormActivate();
        return *p;
    }

    static bool Adicionar(TfrmPasso2 &p, const QString &numero, TTipoFolha tipo)
    {
        p.NumFolha()->setText(numero);
        p.TiposDeFolha()->setCurrentIndex(static_cast<int>(tipo));
        QSignalSpy spy(&p, &TfrmPasso2::AdicaoTerminada);
        p.BotaoAdicionar()->click();
        if (spy.isEmpty() && !spy.wait(30000))
            return false;
        return spy.first().at(0).toBool();
    }

    static bool AdicionarArquivo(TfrmPasso2 &p, const QString &numero, TTipoFolha tipo, const QString &arquivo)
    {
        p.Arquivo()->setChecked(true);
        p.SetArquivoEscolhido(arquivo);
        return Adicionar(p, numero, tipo);
    }

    QString CaminhoImagem(const QString &codigo, int numero) const
    {
        return I.Imagens + QStringLiteral("/%1%2[%3].jpg").arg(FCandidato->GetID()).arg(codigo).arg(numero);
    }

    // Stored sheets of the examinee's assessment.
    int LinhasFolha()
    {
        return TRawDb(I.Banco)
            .Scalar(QStringLiteral("SELECT count(*) FROM FolhaDeTeste WHERE Avaliacao_ID = %1").arg(FCandidato->GetAvaliacao()->GetID()))
            .toInt();
    }

    QStringList Linha(TfrmPasso2 &p, int i)
    {
        QTreeWidgetItem *item = p.ListaFolhas()->topLevelItem(i);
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
    ASSERT_EQ(p.NomesDrivers(), QStringList{QStringLiteral("test:0")});
    EXPECT_EQ(p.Sources()->currentText(), QStringLiteral("test:0 — Noname frontend-tester"));
    EXPECT_TRUE(p.Scaner()->isChecked());
    EXPECT_TRUE(p.Sources()->isEnabled());
    EXPECT_FALSE(p.DicaScanner()->isVisible());

    // 42 without a type: written back with seven digits, the type label red for three seconds.
    p.NumFolha()->setText(QStringLiteral("42"));
    p.BotaoAdicionar()->click();
    EXPECT_EQ(p.NumFolha()->text(), QStringLiteral("0000042"));
    EXPECT_TRUE(Vermelho(p.RotuloTipoFolha()));
    EXPECT_FALSE(Vermelho(p.RotuloNumFolha()));
    EXPECT_EQ(p.TimerValidacao()->interval(), 3000);
    EXPECT_EQ(p.ListaFolhas()->topLevelItemCount(), 0);
    QTest::qWait(2500);
    EXPECT_TRUE(Vermelho(p.RotuloTipoFolha()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Vermelho(p.RotuloTipoFolha()); }, 1500));

    QList<int> progresso;
    QObject::connect(p.Scanner(), &TScanner::Progresso, [&](int v) { progresso << v; });
    ASSERT_TRUE(Adicionar(p, QStringLiteral("0000042"), TTipoFolha::Cadeias));
    EXPECT_FALSE(progresso.isEmpty());
    EXPECT_EQ(Linha(p, 0), (QStringList{QStringLiteral("1"), QStringLiteral("Cadeias"), QStringLiteral("0000042")}));
    const QString arquivo = CaminhoImagem(QStringLiteral("CA"), 42);
    ASSERT_TRUE(QFileInfo::exists(arquivo));
    EXPECT_EQ(Identify(arquivo), QStringLiteral("70 150 150 PixelsPerInch"));
    EXPECT_EQ(LinhasFolha(), 1);
    EXPECT_EQ(p.Visualizador()->Imagem().width(), static_cast<int>(297 / 25.4 * 150));
    EXPECT_TRUE(p.NumFolha()->text().isEmpty());
    EXPECT_EQ(p.TiposDeFolha()->currentIndex(), -1);
    EXPECT_EQ(p.RotuloProgresso()->text(), QStringLiteral("0%"));
    EXPECT_EQ(TScanner::UltimoDispositivo(), QStringLiteral("test:0"));
}

TEST_F(FrmPasso2Test, ACancelledScanStoresNothingAndLeavesThePageUsable)
{
    TSaneDeTeste sane({{QStringLiteral("read-limit"), QStringLiteral("true")},
                       {QStringLiteral("read-limit-size"), QStringLiteral("8192")},
                       {QStringLiteral("read-delay"), QStringLiteral("true")},
                       {QStringLiteral("read-delay-duration"), QStringLiteral("5000")}});
    TfrmPasso2 &p = Abrir();
    QObject::connect(p.Scanner(), &TScanner::Progresso, &p, [&](int v) {
        if (v > 0 && p.BotaoCancelar()->isEnabled())
            p.BotaoCancelar()->click();
    });
    EXPECT_FALSE(Adicionar(p, QStringLiteral("77"), TTipoFolha::Lineogramas));
    EXPECT_EQ(p.ListaFolhas()->topLevelItemCount(), 0);
    EXPECT_EQ(FCandidato->GetAvaliacao()->GetFolhasDeTeste().GetCount(), 0);
    EXPECT_EQ(LinhasFolha(), 0);
    EXPECT_TRUE(I.ArquivosDeImagem().isEmpty());
    EXPECT_TRUE(FPresenter->Mensagens().empty());
    EXPECT_FALSE(p.Ocupada());
    EXPECT_TRUE(p.BotaoAdicionar()->isEnabled());
    EXPECT_FALSE(p.BotaoCancelar()->isVisible());
    EXPECT_TRUE(TSaneDeTeste::SemAuxiliares());
}

TEST_F(FrmPasso2Test, AJammedScannerGivesItsMessageAndNoSheet)
{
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
    EXPECT_EQ(p.Visualizador()->Mensagem(), DicaNenhumScanner());
    EXPECT_TRUE(I.LinhasLog().contains(QStringLiteral("WARN Nenhum scanner homologado foi detectado.")));
    EXPECT_TRUE(I.LinhasLog().contains(QStringLiteral("INFO Inicio do método TfrmPasso2.PopulaListaDeScanners. Detectado 0 scanners.")));
}

TEST_F(FrmPasso2Test, FilesWithAResolutionAreStoredWithItAndTheOthersAskForIt)
{
    TSaneDeTeste sane;
    TfrmPasso2 &p = Abrir();
    QTemporaryDir pasta;

    ASSERT_TRUE(AdicionarArquivo(p, QStringLiteral("101"), TTipoFolha::Lineogramas, ImagemDeFolha(pasta.path(), QStringLiteral("a.png"), 300)));
    EXPECT_EQ(Identify(CaminhoImagem(QStringLiteral("LG"), 101)), QStringLiteral("70 300 300 PixelsPerInch"));

    {
        TRespondeResolucao resposta(0); // cancelled: nothing stored
        EXPECT_FALSE(AdicionarArquivo(p, QStringLiteral("102"), TTipoFolha::ZigueZague, ImagemDeFolha(pasta.path(), QStringLiteral("b0.jpg"), 0)));
        EXPECT_EQ(resposta.Vezes, 1);
        EXPECT_FALSE(QFileInfo::exists(CaminhoImagem(QStringLiteral("ZZ"), 102)));
    }
    {
        TRespondeResolucao resposta(200);
        ASSERT_TRUE(AdicionarArquivo(p, QStringLiteral("102"), TTipoFolha::ZigueZague, ImagemDeFolha(pasta.path(), QStringLiteral("b.jpg"), 0)));
        EXPECT_EQ(resposta.Vezes, 1);
        EXPECT_EQ(resposta.Proposta, 150); // 1240 pixels across 210 mm
        EXPECT_TRUE(resposta.Texto.contains(QStringLiteral("150 dpi")));
        EXPECT_EQ(Identify(CaminhoImagem(QStringLiteral("ZZ"), 102)), QStringLiteral("70 200 200 PixelsPerInch"));
    }
    EXPECT_EQ(LinhasFolha(), 2);

    const QString ruim = pasta.filePath(QStringLiteral("c.jpg"));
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
    EXPECT_FALSE(QFileInfo::exists(CaminhoImagem(QStringLiteral("CA"), 555)));
    EXPECT_EQ(p.ListaFolhas()->topLevelItemCount(), 0);
    EXPECT_EQ(FCandidato->GetAvaliacao()->GetFolhasDeTeste().GetCount(), 0);
    EXPECT_EQ(LinhasFolha(), 0);

    TRawDb(I.Banco).ExecStatement(QStringLiteral("DROP TRIGGER falha"));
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

    bool allow = true;
    p.ChangingToNextPage(allow);
    EXPECT_FALSE(allow);
    ASSERT_EQ(FPresenter->Mensagens().size(), 1u);
    EXPECT_EQ(FPresenter->Mensagens()[0].Texto,
              QStringLiteral("Notamos que a folha do Teste Cadeias ainda não foi carregada.\rAbra essa folha ou faça a digitalização "
                             "antes de avançar para o próximo passo."));
    EXPECT_EQ(FPresenter->Mensagens()[0].Tipo, TTipoMensagem::tmAlerta);

    ASSERT_TRUE(AdicionarArquivo(p, QStringLiteral("14"), TTipoFolha::Cadeias, png));
    ASSERT_TRUE(AdicionarArquivo(p, QStringLiteral("15"), TTipoFolha::Cadeias, png));
    ASSERT_TRUE(AdicionarArquivo(p, QStringLiteral("16"), TTipoFolha::ParalelasEgocifugasEUsVerticais, png));
    // A stored number again is refused before any image is asked for.
    EXPECT_FALSE(AdicionarArquivo(p, QStringLiteral("15"), TTipoFolha::Cadeias, png));
    EXPECT_EQ(FPresenter->Mensagens().back().Texto,
              QStringLiteral("O Numero da Folha [15] já foi utilizado em outro teste. Favor trocar o número da folha"));
    EXPECT_EQ(LinhasFolha(), 7);
    EXPECT_EQ(Linha(p, 6), (QStringList{QStringLiteral("7"), QStringLiteral("Paralelas Egocífugas e Us Verticais"), QStringLiteral("0000016")}));

    FPresenter->ClearMensagens();
    allow = false;
    p.ChangingToNextPage(allow);
    EXPECT_TRUE(allow);
    EXPECT_TRUE(FPresenter->Mensagens().empty());

    // Shown again, the rows count from 0.
    p.FormActivate();
    EXPECT_EQ(Linha(p, 0), (QStringList{QStringLiteral("0"), QStringLiteral("Lineogramas"), QStringLiteral("0000010")}));
    EXPECT_EQ(Linha(p, 4), (QStringList{QStringLiteral("4"), QStringLiteral("Cadeias"), QStringLiteral("0000014")}));
    EXPECT_EQ(Linha(p, 5), (QStringList{QStringLiteral("5"), QStringLiteral("Cadeias"), QStringLiteral("0000015")}));
}

TEST_F(FrmPasso2Test, ANumberUsedInAnotherTestIsRefused)
{
    {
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
    QSignalSpy exibida(&p, &TfrmPasso2::ImagemExibida);
    p.ListaFolhas()->setCurrentItem(p.ListaFolhas()->topLevelItem(0));
    EXPECT_EQ(p.Estado(), TfrmPasso2::EstadoFolhaSelecionada);
    EXPECT_EQ(p.NumFolha()->text(), QStringLiteral("0000031"));
    EXPECT_EQ(p.TiposDeFolha()->currentText(), QStringLiteral("Cadeias"));
    EXPECT_FALSE(p.BotaoAdicionar()->isEnabled());
    EXPECT_TRUE(p.BotaoExcluir()->isEnabled());
    ASSERT_TRUE(exibida.wait(10000));
    // A preview decoded at a reduced size that still fills the view.
    const QSize previa = p.Visualizador()->Imagem().size();
    const QSize vista = p.Visualizador()->size() * p.Visualizador()->devicePixelRatioF();
    EXPECT_LE(previa.width(), 1240);
    EXPECT_NEAR(double(previa.height()) / previa.width(), 1754.0 / 1240.0, 0.01);
    EXPECT_TRUE(previa.width() >= vista.width() || previa.height() >= vista.height()) << previa.width() << " " << vista.width();

    p.BotaoExcluir()->click(); // the default answer is "Não"
    ASSERT_EQ(FPresenter->Mensagens().size(), 1u);
    EXPECT_EQ(FPresenter->Mensagens()[0].Texto, QStringLiteral("Você confirma a exclusão dessa folha de teste?"));
    EXPECT_EQ(FPresenter->Mensagens()[0].Padrao, TBotaoPadrao::bpSegundo);
    EXPECT_EQ(LinhasFolha(), 1);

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
        FWizard.reset();
    }
    const QString ausente = CaminhoImagem(QStringLiteral("CA"), 22);
    ASSERT_TRUE(QFile::remove(ausente));
    FCandidato = TQVT2Business::LoadCandidato(FCandidato->GetID());

    TSaneDeTeste sane;
    TfrmPasso2 &p = Abrir();
    EXPECT_EQ(p.ArquivosAusentes(), QStringList{ausente});
    EXPECT_EQ(p.Aviso()->toolTip(), QStringLiteral("Erro ao ler as imagens. O arquivo [%1] não existe.").arg(ausente));
    EXPECT_TRUE(p.Aviso()->text().contains(QFileInfo(ausente).fileName()));
    EXPECT_TRUE(I.LinhasLog().contains(QStringLiteral("WARN Erro ao ler as imagens. O arquivo [%1] não existe.").arg(ausente)));
    EXPECT_EQ(p.ListaFolhas()->topLevelItemCount(), 2);
    EXPECT_EQ(p.ListaFolhas()->topLevelItem(1)->foreground(1).color(), QColor(Qt::red));

    QSignalSpy exibida(&p, &TfrmPasso2::ImagemExibida);
    p.ListaFolhas()->setCurrentItem(p.ListaFolhas()->topLevelItem(1));
    ASSERT_TRUE(exibida.count() > 0 || exibida.wait(5000));
    EXPECT_TRUE(p.Visualizador()->Mensagem().contains(ausente));
    EXPECT_TRUE(p.BotaoAdicionar()->isEnabled());
    EXPECT_TRUE(p.BotaoExcluir()->isEnabled());

    p.Arquivo()->setChecked(true);
    p.SetArquivoEscolhido(png);
    QSignalSpy fim(&p, &TfrmPasso2::AdicaoTerminada);
    p.BotaoAdicionar()->click();
    ASSERT_TRUE(fim.count() > 0 || fim.wait(10000));
    EXPECT_TRUE(fim.first().at(0).toBool());
    EXPECT_EQ(Identify(ausente), QStringLiteral("70 150 150 PixelsPerInch"));
    EXPECT_TRUE(p.ArquivosAusentes().isEmpty());
    EXPECT_FALSE(p.Aviso()->isVisible());
    EXPECT_EQ(LinhasFolha(), 2);
}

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
    WriteFileBytes(I.Ini, ReadFileBytes(I.Ini) + "[Avancado]\r\nApresentarTodosOsScanners=1\r\n");
    FreeConfiguracao();
    EXPECT_EQ(TfrmPasso2::ScannerEHomologado(QString::fromUtf8(GetParam().Driver)), QString::fromUtf8(GetParam().ExibidoComTodos));
}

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
        if (w->focusPolicy() == Qt::NoFocus || qobject_cast<QAbstractScrollArea *>(w->parentWidget()))
            continue;
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty()) << w->objectName().toStdString();
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(p.NumFolha())->text(QAccessible::Name), QStringLiteral("Número da Folha:"));
    EXPECT_EQ(p.RotuloNumFolha()->buddy(), p.NumFolha());
    EXPECT_EQ(p.RotuloTipoFolha()->buddy(), p.TiposDeFolha());
    EXPECT_EQ(p.RotuloSources()->buddy(), p.Sources());

    const QStringList ordem = {QStringLiteral("edtNumFolha"), QStringLiteral("cmbTiposDeFolha"), QStringLiteral("rdScaner"),
                               QStringLiteral("rdArquivo"), QStringLiteral("cmbSources"), QStringLiteral("btnProcurar"),
                               QStringLiteral("btnNovaFolha"), QStringLiteral("btnExcluir"), QStringLiteral("btnAdicionar"),
                               QStringLiteral("btnCancelarAquisicao"), QStringLiteral("lvFolhasDeTeste"), QStringLiteral("ieFolha")};
    QWidget *w = p.NumFolha();
    for (int i = 1; i < ordem.size(); ++i) {
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus || w->objectName().isEmpty() || !ordem.contains(w->objectName()))
            w = w->nextInFocusChain();
        EXPECT_EQ(w->objectName(), ordem[i]);
    }
}

// Large sheets shrink to fit the view; Ctrl+1 shows them at real size and Ctrl+0 fits them again.
TEST(TVisualizadorCaptura, LargeImagesShrinkToFitAndTheKeysZoom)
{
    TVisualizadorCaptura v;
    v.resize(400, 300);
    v.show();
    QImage grande(1240, 1754, QImage::Format_RGB888);
    grande.fill(Qt::white);
    v.SetImagem(grande);
    EXPECT_LT(v.transform().m11(), 1.0);
    EXPECT_LE(v.transform().m11() * 1754, v.viewport()->height() + 1);
    QTest::keyClick(&v, Qt::Key_1, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(v.transform().m11(), 1.0);
    QTest::keyClick(&v, Qt::Key_0, Qt::ControlModifier);
    EXPECT_LT(v.transform().m11(), 1.0);
    QImage pequena(100, 80, QImage::Format_RGB888);
    v.SetImagem(pequena);
    EXPECT_DOUBLE_EQ(v.transform().m11(), 1.0); // small images keep their size
    v.SetMensagem(QStringLiteral("O arquivo [x] não existe."));
    EXPECT_TRUE(v.Imagem().isNull());
    EXPECT_EQ(v.Mensagem(), QStringLiteral("O arquivo [x] não existe."));
}
