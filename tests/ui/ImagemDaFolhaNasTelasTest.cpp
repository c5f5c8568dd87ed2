// One table of image files against what step 2 (adding a sheet) and step 3
// (measuring a stored sheet) do with each: take it with the resolution it
// states, ask for the resolution, or refuse it with its reason.

#include "../imagem/ArquivosDeImagem.h"
#include "Passo3Teste.h"
#include "RespondeResolucao.h"
#include "Passo2Teste.h"
#include "SaneDeTeste.h"

#include "imagem/LeitorImagemFolha.h"
#include "ui/assistente/FrmAdicionarTeste.h"
#include "ui/assistente/FrmPasso2.h"
#include "ui/folha/FrmResolucaoImagem.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using namespace ArquivosDeImagem;

// Aceita keeps the resolution the file states, Pergunta asks for it and gets 200 from
// TRespondeResolucao, and Recusada stores nothing and shows a message.
enum class TDesfecho { Aceita, Pergunta, Recusada };

struct RCasoTela
{
    // Also becomes the instance name through NomeDeCaso.
    const char *Nome;
    // Writes the file at the path (bytes, a FIFO, a folder, a link).
    std::function<void(const QString &)> Criar;
    TDesfecho Desfecho;
    int DpiX; // as stored or measured (Aceita); the answer is 200 (Pergunta)
    int DpiY;
    const char *Motivo; // part of the refusal's message
};

// The bytes are produced only when Criar runs for a case, not when the static table is built.
std::function<void(const QString &)> Bytes(std::function<QByteArray()> dados)
{
    return [dados](const QString &arquivo) { WriteFileBytes(arquivo, dados()); };
}

// Removes the whole pHYs chunk. It is 21 bytes: a 4-byte length before the tag, the 4-byte tag, 9
// data bytes and a 4-byte CRC. That is why the removal starts 4 bytes before the tag.
QByteArray PngSemPhys()
{
    QByteArray png = Gravar(Folha(), "png");
    png.remove(png.indexOf("pHYs") - 4, 21);
    return png;
}

// In the EXIF rows, orientations 6 and 8 swap the axes, so a 300 × 150 resolution comes out as
// DpiX 150, DpiY 300. Some rows are refused before any image is read: the FIFO, the folder and the
// link to /dev/zero. The 7017 × 9921 row is refused by its size, with the digits grouped in the
// message. A 4961 × 7016 image at 600 dpi is still accepted.
const RCasoTela Casos[] = {
    {"jfif-unidade-0", Bytes([] { return JpegJfif(0, 1, 1); }), TDesfecho::Pergunta, 200, 200, ""},
    {"jfif-densidade-0", Bytes([] { return JpegJfif(1, 0, 0); }), TDesfecho::Pergunta, 200, 200, ""},
    {"jfif-1", Bytes([] { return JpegJfif(1, 1, 1); }), TDesfecho::Pergunta, 200, 200, ""},
    {"jfif-65535", Bytes([] { return JpegJfif(1, 65535, 65535); }), TDesfecho::Pergunta, 200, 200, ""},
    {"png-sem-phys", Bytes(PngSemPhys), TDesfecho::Pergunta, 200, 200, ""},
    {"jfif-150x75", Bytes([] { return JpegJfif(1, 150, 75); }), TDesfecho::Aceita, 150, 75, ""},
    {"png-300", Bytes([] { return Gravar(Folha(), "png", 300, 300); }), TDesfecho::Aceita, 300, 300, ""},
    {"tiff-200", Bytes([] { return Gravar(Folha(), "tiff", 200, 200); }), TDesfecho::Aceita, 200, 200, ""},
    {"bmp-150", Bytes([] { return Gravar(Folha(), "bmp", 150, 150); }), TDesfecho::Aceita, 150, 150, ""},
    {"exif-6", Bytes([] { return ComExif(JpegJfif(1, 300, 150), 6, 0, 0, 0, false); }), TDesfecho::Aceita, 150, 300, ""},
    {"exif-8", Bytes([] { return ComExif(Gravar(Folha(), "jpeg"), 8, 300, 150, 2, true); }), TDesfecho::Aceita, 150, 300, ""},
    {"corte-10", Bytes([] { return Cortado(JpegGrande(), 0.10); }), TDesfecho::Recusada, 0, 0, "está incompleto"},
    {"corte-50", Bytes([] { return Cortado(JpegGrande(), 0.50); }), TDesfecho::Recusada, 0, 0, "está incompleto"},
    {"corte-99", Bytes([] { return Cortado(JpegGrande(), 0.99); }), TDesfecho::Recusada, 0, 0, "está incompleto"},
    {"fifo", [](const QString &a) { ASSERT_EQ(::mkfifo(QFile::encodeName(a).constData(), 0600), 0); }, TDesfecho::Recusada, 0, 0,
     "não é um arquivo comum"},
    {"pasta", [](const QString &a) { ASSERT_TRUE(QDir().mkpath(a)); }, TDesfecho::Recusada, 0, 0, "é uma pasta"},
    {"link-dev-zero", [](const QString &a) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), a)); }, TDesfecho::Recusada, 0, 0,
     "não é um arquivo comum"},
    {"maior-que-a3", Bytes([] { return JpegDeclarando(7017, 9921); }), TDesfecho::Recusada, 0, 0, "7.017 × 9.921 pixels"},
    {"a4-600", Bytes([] { return Gravar(QImage(4961, 7016, QImage::Format_Grayscale8), "jpeg", 600, 600, 50); }),
     TDesfecho::Aceita, 600, 600, ""},
};

// Gives each instance its row's name, so a failure points at the case.
std::string NomeDoCaso(const ::testing::TestParamInfo<RCasoTela> &info)
{
    return NomeDeCaso(info.param.Nome);
}

// --- Step 2 ------------------------------------------------------------------

class ArquivoNoPasso2 : public ::testing::TestWithParam<RCasoTela>
{
protected:
    // The scripted presenter records messages instead of showing them, and FPresenter keeps it for
    // reading. A candidate is saved so step 2 has a stored examinee to add the sheet to.
    void SetUp() override
    {
        FPresenter = &InstallScriptedPresenter();
        DAOFacade();
        FCandidato = arvore::NovoCandidato();
        TQVT2Business::SaveCandidato(*FCandidato);
    }
    // The wizard is destroyed while this case's presenter is still installed; a fresh presenter is
    // then put in place for the next case.
    void TearDown() override
    {
        FWizard.reset();
        InstallScriptedPresenter();
    }

    TfrmPasso2 &Abrir() { return AbrirNoPasso2(FWizard, *FCandidato); }

    TInstalacaoNegocio I;
    TScriptedMessagePresenter *FPresenter = nullptr;
    std::unique_ptr<TCandidato> FCandidato;
    std::unique_ptr<TfrmAdicionarTeste> FWizard;
};

TEST_P(ArquivoNoPasso2, IsStoredWithTheResolutionItStatesAskedForOrRefusedWithItsReason)
{
    const RCasoTela &caso = GetParam();
    TSaneDeTeste sane;
    TfrmPasso2 &p = Abrir();
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("folha"));
    caso.Criar(arquivo);
    // Answers any resolution question with 200 and counts in Vezes how often it was asked.
    TRespondeResolucao resposta(200);

    p.Arquivo()->setChecked(true);
    p.SetArquivoEscolhido(arquivo);
    p.NumFolha()->setText(QStringLiteral("77"));
    p.TiposDeFolha()->setCurrentIndex(static_cast<int>(TTipoFolha::ZigueZague));
    QSignalSpy fim(&p, &TfrmPasso2::AdicaoTerminada);
    p.BotaoAdicionar()->click();
    // The signal can already have fired during click(), so the spy is checked before waiting up to
    // 30 s.
    ASSERT_TRUE(!fim.isEmpty() || fim.wait(30000));
    const bool armazenada = fim.first().at(0).toBool();

    // The stored name joins the candidate's ID, ZZ for ZigueZague and the sheet number. With ID 5
    // it is 5ZZ[77].jpg.
    const QString guardado = I.Imagens + QStringLiteral("/%1ZZ[77].jpg").arg(FCandidato->GetID());
    // A refusal stores no file, shows exactly one message naming the reason and the chosen path,
    // and never asks for a resolution.
    if (caso.Desfecho == TDesfecho::Recusada) {
        EXPECT_FALSE(armazenada);
        EXPECT_FALSE(QFileInfo::exists(guardado));
        ASSERT_EQ(FPresenter->Mensagens().size(), 1u);
        EXPECT_TRUE(FPresenter->Mensagens()[0].Texto.contains(QString::fromUtf8(caso.Motivo)))
            << FPresenter->Mensagens()[0].Texto.toStdString();
        EXPECT_TRUE(FPresenter->Mensagens()[0].Texto.contains(arquivo));
        EXPECT_EQ(resposta.Vezes, 0);
        return;
    }
    ASSERT_TRUE(armazenada) << (FPresenter->Mensagens().empty() ? std::string() : FPresenter->Mensagens()[0].Texto.toStdString());
    // Only a Pergunta row asks, once. An Aceita row keeps its own resolution and never asks.
    EXPECT_EQ(resposta.Vezes, caso.Desfecho == TDesfecho::Pergunta ? 1 : 0);
    // The stored JPEG states the resolution, read back by the same reader.
    const RImagemFolhaLida lida = LeitorImagemFolha::LerArquivo(guardado);
    ASSERT_TRUE(lida.Valida());
    EXPECT_EQ(lida.DpiX, caso.DpiX);
    EXPECT_EQ(lida.DpiY, caso.DpiY);
}

INSTANTIATE_TEST_SUITE_P(Arquivos, ArquivoNoPasso2, ::testing::ValuesIn(Casos), NomeDoCaso);

// --- Step 3 ------------------------------------------------------------------

class FolhaNoPasso3 : public Passo3Fixture, public ::testing::TestWithParam<RCasoTela>
{
};

// The stored sheet's file replaced (an older backup, a copy by hand).
TEST_P(FolhaNoPasso3, IsMeasuredWithItsResolutionAskedForOrShownWithItsReason)
{
    // Replaces the stored file of sheet 837509 with the case's file, then opens that sheet in step
    // 3.
    const RCasoTela &caso = GetParam();
    TFolhaDeTeste *folha = Folha(TTipoFolha::Lineogramas, 837509);
    const QString arquivo = folha->GetNomeArquivoCompleto();
    ASSERT_TRUE(QFile::remove(arquivo));
    caso.Criar(arquivo);
    TRespondeResolucao resposta(200);
    Mostrar();
    Tela->AbrirFolha(folha);
    const bool lida = Tela->EsperarImagem();
    // Runs whatever the image load left queued before the view is inspected.
    QApplication::processEvents();

    // On refusal the view's message carries the reason, and it is the same single message the
    // presenter received.
    if (caso.Desfecho == TDesfecho::Recusada) {
        EXPECT_FALSE(lida);
        EXPECT_FALSE(Tela->FolhaMensuravel());
        EXPECT_TRUE(View().GetMensagem().contains(QString::fromUtf8(caso.Motivo))) << View().GetMensagem().toStdString();
        ASSERT_EQ(Mensagens->Mensagens().size(), 1u);
        EXPECT_EQ(Mensagens->Mensagens()[0].Texto, View().GetMensagem());
        EXPECT_EQ(resposta.Vezes, 0);
    } else {
        ASSERT_TRUE(lida) << View().GetErroCarregamento().toStdString();
        EXPECT_TRUE(Tela->FolhaMensuravel());
        EXPECT_EQ(View().GetDpiX(), caso.DpiX);
        EXPECT_EQ(View().GetDpiY(), caso.DpiY);
        EXPECT_EQ(resposta.Vezes, caso.Desfecho == TDesfecho::Pergunta ? 1 : 0);
        EXPECT_TRUE(View().GetMensagem().isEmpty());
        if (caso.Desfecho == TDesfecho::Pergunta) {
            // The answer is in the sheet's file: the next opening asks nothing.
            EXPECT_TRUE(resposta.Texto.contains(QStringLiteral("será gravada no arquivo da folha")));
            const RImagemFolhaLida gravada = LeitorImagemFolha::LerArquivo(arquivo);
            // The answer of 200 is now stated in the sheet's own file.
            EXPECT_EQ(gravada.DpiX, 200);
        }
    }
    // Selecting an area offers the tests only on a measurable sheet.
    if (View().TemImagem()) {
        // The selection is inset 10 px from every border of the image.
        const QRect area(QPoint(10, 10), QPoint(View().GetImagem().width() - 10, View().GetImagem().height() - 10));
        Arrastar(area.topLeft(), area.bottomRight());
        // An area counts as selected exactly when the sheet is measurable, so unmeasured sheets
        // never reach the tests.
        EXPECT_EQ(Tela->GetEstadoDoTeste() == TfrmPasso3::EstadoAreaSelecionada, Tela->FolhaMensuravel());
    }
}

INSTANTIATE_TEST_SUITE_P(Arquivos, FolhaNoPasso3, ::testing::ValuesIn(Casos), NomeDoCaso);

class Passo3SemResolucao : public Passo3Fixture, public ::testing::Test
{
};

// Without an answer the sheet is shown and says why nothing is measured;
// its file is left as it was.
TEST_F(Passo3SemResolucao, ACancelledQuestionLeavesTheSheetUnmeasuredAndItsFileUntouched)
{
    TFolhaDeTeste *folha = Folha(TTipoFolha::Lineogramas, 837509);
    const QString arquivo = folha->GetNomeArquivoCompleto();
    // JFIF unit 0 states only an aspect ratio, which leads to the question.
    WriteFileBytes(arquivo, JpegJfif(0, 1, 1, ::ArquivosDeImagem::Folha(Largura, Altura)));
    const QByteArray antes = ReadFileBytes(arquivo);
    // An answer of 0 makes the responder cancel the question instead of giving a resolution.
    TRespondeResolucao resposta(0);
    Mostrar();
    Abrir(folha);
    EXPECT_EQ(resposta.Vezes, 1);
    EXPECT_FALSE(Tela->FolhaMensuravel());
    EXPECT_TRUE(View().GetMensagem().contains(QStringLiteral("não informa a resolução")));
    // The same explanation appears in the analysis tip and in the view.
    EXPECT_EQ(Tela->AnaliseTIP->text(), View().GetMensagem());
    Arrastar(QPoint(50, 50), QPoint(849, 649));
    EXPECT_NE(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoAreaSelecionada);
    // The cancelled answer wrote nothing, so the file's bytes are unchanged.
    EXPECT_EQ(ReadFileBytes(arquivo), antes);
}

} // namespace
