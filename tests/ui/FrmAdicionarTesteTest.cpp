/*
 * Drives the test-adding wizard through Qt Test as a user would, by typing keys and clicking
 * buttons, captions and step pictures. It then checks the current page, the label colours, the
 * messages the scripted presenter recorded and the rows stored in the database. The first fixture
 * opens the wizard on a fresh examinee and reaches step 1 through FPasso1. Where a test checks the
 * model itself, it calls MoverParaModelo first so the form's values reach the examinee. The second
 * fixture opens the wizard from the main window through a modal responder and records the size and
 * maximised state it opens with. Its QSettings are redirected to a temporary directory, so
 * remembered sizes start empty in each test.
 */
#include "JanelasTeste.h"

#include "../persistence/PersistenceTestSupport.h"
#include "../services/InstalacaoNegocio.h"

#include "core/General.h"
#include "persistence/DAOFacade.h"
#include "core/LoggerDataModule.h"
#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/FolhaDeTeste.h"
#include "services/QVT2Business.h"
#include "ui/aplicacao/ControlesTeclado.h"
#include "ui/assistente/FrmAdicionarTeste.h"
#include "ui/assistente/FrmPasso1.h"
#include "ui/principal/FrmPrincipal.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A label counts as flagged only when its palette's WindowText colour is exactly Qt::red; any
// other colour reads as not flagged.
bool Vermelho(const QLabel *l)
{
    return l->palette().color(QPalette::WindowText) == QColor(Qt::red);
}

// Each test gets a new wizard on a candidate made by CreateCandidato, with the scripted presenter
// catching every message box instead of showing it.
class FrmAdicionarTesteTest : public ::testing::Test
{
protected:
    // The presenter is installed before anything can raise a message, and the candidate is made
    // before Abrir because the wizard is built on a reference to it.
    void SetUp() override
    {
        FPresenter = &InstallScriptedPresenter();
        DAOFacade(); // the main database with its demonstration rows
        FCandidato = TQVT2Business::CreateCandidato();
        Abrir();
    }

    // The wizard goes first, while the candidate it refers to still exists. Clearing the exception
    // handler drops any lambda a test installed, which may capture that test's locals by
    // reference.
    void TearDown() override
    {
        FWizard.reset();
        SetAppExceptionHandler({});
    }

    // The wizard must be the active window before the tests type, since QTest key clicks and
    // Digitar go to the widget that holds the focus.
    void Abrir()
    {
        FWizard = std::make_unique<TfrmAdicionarTeste>(*FCandidato);
        FWizard->show();
        QApplication::setActiveWindow(FWizard.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(FWizard.get()));
        // FPasso1 points into the wizard and does not own the page, so it is stale once FWizard is
        // reset; a test that replaces the wizard calls Abrir again to refresh it.
        FPasso1 = qobject_cast<TfrmPasso1 *>(FWizard->Pagina(0));
        ASSERT_NE(FPasso1, nullptr);
    }

    // These lookups go by objectName among all the wizard's descendants and return nullptr when
    // nothing matches; the tests dereference the result directly.
    QPushButton *Botao(const char *nome) const { return FWizard->findChild<QPushButton *>(QString::fromLatin1(nome)); }
    QLabel *Legenda(const char *nome) const { return FWizard->findChild<QLabel *>(QString::fromLatin1(nome)); }
    TIndicadorPassos *Passos() const { return FWizard->findChild<TIndicadorPassos *>(QStringLiteral("imgPassos")); }

    // Clicks the centre of the step picture's area for that index, as a user pointing at the step
    // would.
    void ClicarNoPasso(int indice) { QTest::mouseClick(Passos(), Qt::LeftButton, Qt::NoModifier, Passos()->AreaDoPasso(indice).center()); }

    // Keys as the user types them, each to the widget that has the focus:
    // "\t" is Tab, "\b" Backspace.
    static void Digitar(const QString &teclas)
    {
        for (const QChar c : teclas) {
            // The focus is read again for each key because Tab, and the date fields' own move
            // after two digits, shift it in the middle of a string.
            QWidget *foco = QApplication::focusWidget();
            ASSERT_NE(foco, nullptr) << "no focus before " << QString(c).toStdString();
            if (c == QLatin1Char('\t'))
                QTest::keyClick(foco, Qt::Key_Tab);
            else if (c == QLatin1Char('\b'))
                QTest::keyClick(foco, Qt::Key_Backspace);
            else
                QTest::keyClick(foco, c.toLatin1());
        }
    }

    // A sheet of every type, so that step 2 lets the wizard go on.
    void TodasAsFolhas()
    {
        // Each sheet is numbered 900 plus the type's value and gets a file name from the
        // candidate's ID, so this is only meaningful after step 1 has saved the examinee and the
        // ID is above 0.
        for (TTipoFolha tipo : TODOS_TIPOS_FOLHA) {
            TFolhaDeTeste *folha = TQVT2Business::CreateFolhaDeTeste(*FCandidato);
            folha->SetNumeroFolha(900 + static_cast<int>(tipo));
            folha->SetTipoFolha(tipo);
            TQVT2Business::DefinirNomeDoArquivo(*folha, FCandidato->GetID());
        }
    }

    // Counts the rows with a raw query on the installation's database file, bypassing the DAO. The
    // demonstration data holds 2 examinees, so 3 means the wizard stored exactly one new one.
    int Candidatos() { return TRawDb(FInstalacao.Banco).Scalar(QStringLiteral("SELECT COUNT(*) FROM Candidato")).toInt(); }

    // Every field of a valid step 1, typed as a user would.
    void Preencher()
    {
        // Preencher types into the name field rather than replacing its text, so a caller that
        // already put a name there must clear it first.
        TfrmPasso1 &p = *FPasso1;
        // Typed keys are ASCII only; accents come in as a paste would.
        QTest::keyClicks(p.edtCandidato, QStringLiteral("Maria d'"));
        // insert adds the accented part at the cursor, after "Maria d'", giving "Maria d'Ávila".
        p.edtCandidato->insert(QStringLiteral("Ávila"));
        QTest::keyClicks(p.edtNDia, QStringLiteral("15"));
        QTest::keyClicks(p.edtNMes, QStringLiteral("06"));
        QTest::keyClicks(p.edtNAno, QStringLiteral("1990"));
        // Index 1 is the "RG" entry, as the saved examinee shows; index 0 is "CPF".
        p.cmbTipoDocumento->setCurrentIndex(1);
        QTest::keyClicks(p.edtNumeroDocumento, QStringLiteral("12345678"));
        p.radFem->click();
        QTest::keyClicks(p.edtNaturalidade, QStringLiteral("Recife"));
        QTest::keyClicks(p.edtProfissao, QStringLiteral("Engenheira"));
        // setCurrentText on a non-editable list picks the item whose text matches, so these
        // strings must equal a list entry exactly.
        p.cmbEstadoCivil->setCurrentText(QStringLiteral("Solteiro (a)"));
        p.cmbEscolaridade->setCurrentText(QStringLiteral("Ensino Superior Completo"));
        p.radEsquerda->click();
        QTest::keyClicks(p.edtComportamento, QStringLiteral("Calma"));
        p.radDifNao->click();
        p.cmbMotivoAvaliacao->setCurrentText(QStringLiteral("Seleção"));
        p.memObservacao->setText(QStringLiteral("Sem observações"));
        QTest::keyClicks(p.edtNomeAplicador, QStringLiteral("Ana"));
        QTest::keyClicks(p.edtPsicologoResp, QStringLiteral("Beatriz"));
        QTest::keyClicks(p.edtCRP, QStringLiteral("06/12345"));
        p.edtHorarioAplicacao->setText(QStringLiteral("09:30"));
        p.edtDuracaoAplicacao->setText(QStringLiteral("00:45"));
        // One day, so the days label reads the singular "dia".
        p.edtAplicadoEm->setText(QStringLiteral("1"));
    }

    // Provides the installation files: Banco is the database that the raw queries read, and Ini is
    // the settings file that the second fixture edits.
    TInstalacaoNegocio FInstalacao;
    // Set by SetUp; records each message as text and type, in order, in Mensagens().
    TScriptedMessagePresenter *FPresenter = nullptr;
    std::unique_ptr<TCandidato> FCandidato;
    std::unique_ptr<TfrmAdicionarTeste> FWizard;
    TfrmPasso1 *FPasso1 = nullptr;
};

TEST_F(FrmAdicionarTesteTest, NewExamineeStartsWithTheDefaultsOfStepOne)
{
    TfrmPasso1 &p = *FPasso1;
    // The application date starts at today, with the day and month zero-padded to two digits and
    // the year in full.
    const QDate hoje = QDate::currentDate();
    EXPECT_EQ(p.edtADia->text(), hoje.toString(QStringLiteral("dd")));
    EXPECT_EQ(p.edtAMes->text(), hoje.toString(QStringLiteral("MM")));
    EXPECT_EQ(p.edtAAno->text(), QString::number(hoje.year()));
    EXPECT_TRUE(p.radFezNao->isChecked());
    EXPECT_TRUE(p.radMedNao->isChecked());
    EXPECT_TRUE(p.radDireita->isChecked());
    EXPECT_FALSE(p.radMas->isChecked() || p.radFem->isChecked());
    EXPECT_FALSE(p.radDifSim->isChecked() || p.radDifNao->isChecked());
    EXPECT_FALSE(p.edtParaQueFez->isEnabled());
    EXPECT_FALSE(p.edtFinalidade->isEnabled());
    EXPECT_FALSE(p.memOutroMotivo->isEnabled());
    // -1 means that no document type is chosen until the user picks one.
    EXPECT_EQ(p.cmbTipoDocumento->currentIndex(), -1);
    EXPECT_TRUE(p.edtCandidato->hasFocus());

    // Limits and list items.
    EXPECT_EQ(p.edtCandidato->maxLength(), 100);
    EXPECT_EQ(p.edtNAno->maxLength(), 4);
    EXPECT_EQ(p.edtCRP->maxLength(), 10);
    // The document field takes no more than the examinee stores.
    QTest::keyClicks(p.edtNumeroDocumento, QStringLiteral("123456789012345678901234"));
    // Of the 24 digits typed, only the first 20 are kept.
    EXPECT_EQ(p.edtNumeroDocumento->text(), QStringLiteral("12345678901234567890"));
    // Cleared so that step 1 is left as it opened.
    p.edtNumeroDocumento->clear();
    EXPECT_EQ(p.memObservacao->Limite(), 220);
    EXPECT_EQ(p.cmbMotivoAvaliacao->count(), 10);
    EXPECT_EQ(p.cmbMotivoAvaliacao->itemText(9), QStringLiteral("Outros"));
    EXPECT_FALSE(p.cmbEstadoCivil->isEditable());

    // Captions of the first page; labels name their inputs.
    EXPECT_EQ(FWizard->windowTitle(), QStringLiteral("Informações do Teste"));
    // The page title ends in two spaces, and the comparison is exact.
    EXPECT_EQ(Legenda("lblNomeTela")->text(), QStringLiteral("Informações do Teste  "));
    EXPECT_EQ(Legenda("lblProximo")->text(), QStringLiteral("Captura das Folhas"));
    // The back arrow is hidden on the first page only; the loop in the walk test expects it on
    // pages 1 to 3.
    EXPECT_FALSE(Botao("btnAnterior")->isVisible());
    EXPECT_EQ(p.edtCandidato->accessibleName(), QStringLiteral("Nome do Avaliado:"));
    // RotuloDoCampo finds a label by the model field's name, and that label's buddy is the input
    // it names.
    EXPECT_EQ(p.RotuloDoCampo(QStringLiteral("CRP"))->buddy(), p.edtCRP);
}

TEST_F(FrmAdicionarTesteTest, NextWithNothingTypedTurnsTheLabelsRedForThreeSeconds)
{
    Botao("btnProximo")->click();
    // A refused Next stays on page 0 and stores no examinee, so the count stays at the
    // demonstration 2.
    EXPECT_EQ(FWizard->PaginaAtual(), 0);
    EXPECT_EQ(Candidatos(), 2);
    const char *campos[] = {"Nome",          "TipoDocumento",  "Documento",      "DataNascimento", "Naturalidade",
                            "Sexo",          "EstadoCivil",    "GrauDeInstrucao", "Profissao",     "ComportamentoDuranteTeste",
                            "NomeAvaliador", "PsicologoResponsavel", "CRP",      "MotivoAvaliacao", "DuracaoAplicacao",
                            "HorarioAplicacao", "QtdDiasAplicacao", "CompreendeuAsIntrucoesDoTeste"};
    for (const char *campo : campos)
        EXPECT_TRUE(Vermelho(FPasso1->RotuloDoCampo(QString::fromLatin1(campo)))) << campo;
    // These two are not flagged because they start with values, today's date and the right hand.
    EXPECT_FALSE(Vermelho(FPasso1->RotuloDoCampo(QStringLiteral("DataAplicacaoDoTeste"))));
    EXPECT_FALSE(Vermelho(FPasso1->RotuloDoCampo(QStringLiteral("MaoDominante"))));
    EXPECT_TRUE(FPresenter->Mensagens().empty()) << "no warning without a line for the whole record";

    // Still red after 2 s but cleared within the next 2 s, so the reset falls between 2 and 4 s,
    // which is the three seconds in the test name.
    QTest::qWait(2000);
    EXPECT_TRUE(Vermelho(FPasso1->RotuloDoCampo(QStringLiteral("Nome"))));
    EXPECT_TRUE(Esperar([&] { return !Vermelho(FPasso1->RotuloDoCampo(QStringLiteral("Nome"))); }, 2000));
    for (const char *campo : campos)
        EXPECT_FALSE(Vermelho(FPasso1->RotuloDoCampo(QString::fromLatin1(campo)))) << campo;
    // The timer that clears the labels stops once it has fired, instead of running again.
    EXPECT_FALSE(FPasso1->TimerValidacao()->isActive());
}

TEST_F(FrmAdicionarTesteTest, ACompleteStepOneIsSavedAndTheWizardWalksItsFourPages)
{
    Preencher();
    // The age shown comes from the same day, month and year strings through CalculateAge.
    EXPECT_EQ(FPasso1->edtIdade->text(), QString::number(CalculateAge(QStringLiteral("15"), QStringLiteral("06"), QStringLiteral("1990"))));
    EXPECT_EQ(FPasso1->lblDias->text(), QStringLiteral("dia"));
    Botao("btnProximo")->click();
    ASSERT_EQ(FWizard->PaginaAtual(), 1);
    // Passing step 1 saves the examinee, which is why it now has a positive ID.
    ASSERT_GT(FCandidato->GetID(), 0);

    std::unique_ptr<TCandidato> salvo = TQVT2Business::LoadCandidato(FCandidato->GetID());
    EXPECT_EQ(salvo->GetNome(), QStringLiteral("Maria d'Ávila"));
    // Birth and application dates are stored at midnight.
    EXPECT_EQ(salvo->GetDataNascimento(), QDateTime(QDate(1990, 6, 15), QTime(0, 0)));
    EXPECT_EQ(salvo->GetTipoDocumento(), QStringLiteral("RG"));
    EXPECT_EQ(salvo->GetSexo(), TSexo::Feminino);
    EXPECT_EQ(salvo->GetMaoDominante(), TMao::Esquerda);
    EXPECT_EQ(salvo->GetEstadoCivil(), QStringLiteral("Solteiro (a)"));
    const TAvaliacao &a = *salvo->GetAvaliacao();
    EXPECT_EQ(a.GetCompreendeuAsIntrucoesDoTeste(), TTipoSimNao::Nao);
    EXPECT_EQ(a.GetMotivoAvaliacao(), QStringLiteral("Seleção"));
    EXPECT_EQ(a.GetHorarioAplicacao(), QStringLiteral("09:30"));
    EXPECT_EQ(a.GetDuracaoAplicacao(), QStringLiteral("00:45"));
    EXPECT_EQ(a.GetQtdDiasAplicacao(), 1);
    // The default application date of today is what gets stored.
    EXPECT_EQ(a.GetDataAplicacaoDoTeste(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_EQ(a.GetObservacao(), QStringLiteral("Sem observações"));

    struct RPagina
    {
        QString Titulo;
        QString Anterior;
        QString Proximo;
    };
    const RPagina paginas[] = {
        {QStringLiteral("Captura das Folhas"), QStringLiteral("Informações do Teste"), QStringLiteral("Análise Quantitativa")},
        {QStringLiteral("Análise Quantitativa"), QStringLiteral("Captura das Folhas"), QStringLiteral("Resultado da Mensuração")},
        {QStringLiteral("Resultado da Mensuração"), QStringLiteral("Análise Quantitativa"), QStringLiteral("Ver o Resultado da Mensuração")},
    };
    // Entry i of the table describes page i + 1. Next shows on pages 1 and 2, and the report
    // button shows only on page 3, the last one.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(FWizard->PaginaAtual(), i + 1);
        EXPECT_EQ(FWizard->windowTitle(), paginas[i].Titulo + QStringLiteral(" - Maria d'Ávila"));
        EXPECT_EQ(Legenda("lblAnterior")->text(), paginas[i].Anterior);
        EXPECT_EQ(Legenda("lblProximo")->text(), paginas[i].Proximo);
        EXPECT_TRUE(Botao("btnAnterior")->isVisible());
        EXPECT_EQ(Botao("btnProximo")->isVisible(), i < 2);
        EXPECT_EQ(Botao("btnImprimirLaudo")->isVisible(), i == 2);
        // Without the sheets, Next on page 1 would refuse and the loop would stall there.
        if (i == 0)
            TodasAsFolhas(); // step 2 lets the wizard go on only with a sheet of every type
        if (i < 2)
            Botao("btnProximo")->click();
    }
    EXPECT_EQ(Botao("btnImprimirLaudo")->accessibleName(), QStringLiteral("Ver o Resultado da Mensuração"));

    // Back to the first page saves nothing and keeps what was typed.
    for (int i = 0; i < 3; ++i)
        Botao("btnAnterior")->click();
    EXPECT_EQ(FWizard->PaginaAtual(), 0);
    EXPECT_EQ(FPasso1->edtCandidato->text(), QStringLiteral("Maria d'Ávila"));
    // Still 3 after the three back clicks: going back saves nothing new, and the earlier save did
    // not store a second row.
    EXPECT_EQ(Candidatos(), 3);
}

TEST_F(FrmAdicionarTesteTest, SaveOnTheFirstPageSavesOnlyValidData)
{
    // With only a name, Save runs the same checks as Next and refuses silently, showing no message
    // and storing no row.
    FPasso1->edtCandidato->setText(QStringLiteral("Só o nome"));
    Botao("btnSalvar")->click();
    EXPECT_EQ(Candidatos(), 2);
    EXPECT_TRUE(FPresenter->Mensagens().empty());
    EXPECT_TRUE(Vermelho(FPasso1->RotuloDoCampo(QStringLiteral("CRP"))));

    // Cleared because Preencher types into the name field, which would otherwise append to "Só o
    // nome".
    FPasso1->edtCandidato->clear();
    Preencher();
    Botao("btnSalvar")->click();
    EXPECT_EQ(Candidatos(), 3);
    ASSERT_EQ(FPresenter->Mensagens().size(), 1u);
    EXPECT_EQ(FPresenter->Mensagens()[0].Texto, QStringLiteral("A correção foi salva com sucesso!"));
    EXPECT_EQ(FPresenter->Mensagens()[0].Tipo, TTipoMensagem::tmInformacao);
    // Save reports success with an information message but does not leave the first page.
    EXPECT_EQ(FWizard->PaginaAtual(), 0);
}

// A save that fails keeps everything typed; the same form is saved again
// once the cause is gone, and the examinee is stored exactly once.
TEST_F(FrmAdicionarTesteTest, AFailedSaveIsReportedAndLosesNothingTyped)
{
    QStringList tratadas;
    // Records the message of each EAppException; an exception of any other type is not caught in
    // this handler.
    SetAppExceptionHandler([&](QObject *, std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const EAppException &ex) {
            tratadas << ex.Message();
        }
    });
    // Opens the same database file the wizard writes to, so the table and trigger below affect its
    // save.
    TRawDb db(FInstalacao.Banco);
    db.Exec(QStringLiteral("CREATE TABLE Bloqueio (x INTEGER)"));
    db.Exec(QStringLiteral("INSERT INTO Bloqueio VALUES (1)"));
    // The trigger aborts any insert into Avaliacao while Bloqueio holds a row, which makes the
    // wizard's save fail at that point.
    db.ExecStatement(QStringLiteral("CREATE TRIGGER Bloquear BEFORE INSERT ON Avaliacao WHEN EXISTS (SELECT 1 FROM Bloqueio) "
                                    "BEGIN SELECT RAISE(ABORT, 'gravação bloqueada'); END"));
    Preencher();

    Botao("btnProximo")->click();
    ASSERT_EQ(tratadas.size(), 1);
    EXPECT_TRUE(tratadas[0].contains(QStringLiteral("gravação bloqueada"))) << tratadas[0].toStdString();
    EXPECT_EQ(FWizard->PaginaAtual(), 0);
    // No examinee row is left behind, and the examinee's ID is back at -1, so the failed save
    // stored nothing.
    EXPECT_EQ(Candidatos(), 2);
    EXPECT_EQ(FCandidato->GetID(), -1);
    EXPECT_EQ(FPasso1->edtCandidato->text(), QStringLiteral("Maria d'Ávila"));
    EXPECT_EQ(FPasso1->edtNumeroDocumento->text(), QStringLiteral("12345678"));
    // The wait cursor is removed and Next is enabled again after the failure.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(Botao("btnProximo")->isEnabled());

    // Deleting the row disarms the trigger without dropping it, so the retry goes through the same
    // save path.
    db.Exec(QStringLiteral("DELETE FROM Bloqueio"));
    Botao("btnProximo")->click();
    EXPECT_EQ(FWizard->PaginaAtual(), 1);
    EXPECT_EQ(Candidatos(), 3);
    // The retry stores the examinee exactly once; the doubled quote escapes the apostrophe in the
    // SQL literal.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM Candidato WHERE Nome = 'Maria d''Ávila'")).toInt(), 1);
}

TEST_F(FrmAdicionarTesteTest, DatesTimesAndDaysAreCheckedAsTheyAreTyped)
{
    TfrmPasso1 &p = *FPasso1;
    QLabel *nascimento = p.RotuloDoCampo(QStringLiteral("DataNascimento"));
    // Two digits in the day move on to the month, and from the month to the year.
    p.edtNDia->setFocus();
    QTest::keyClicks(p.edtNDia, QStringLiteral("31"));
    EXPECT_TRUE(p.edtNMes->hasFocus());
    QTest::keyClicks(p.edtNMes, QStringLiteral("02"));
    EXPECT_TRUE(p.edtNAno->hasFocus());
    QTest::keyClicks(p.edtNAno, QStringLiteral("1990"));
    // 31/02/1990 is no real date, so the label turns red, no age is shown and the model gets a
    // null date.
    EXPECT_TRUE(Vermelho(nascimento));
    EXPECT_TRUE(p.edtIdade->text().isEmpty());
    p.MoverParaModelo();
    EXPECT_TRUE(FCandidato->GetDataNascimento().isNull());
    // setText alone re-checks the date; with 28/02/1990 the label clears and an age is shown.
    p.edtNDia->setText(QStringLiteral("28"));
    EXPECT_FALSE(Vermelho(nascimento));
    EXPECT_FALSE(p.edtIdade->text().isEmpty());

    // Only digits and the point reach the number fields.
    p.edtNumeroDocumento->clear();
    // Letters and the hyphen are dropped while digits and the point are kept, so "12a.3-4" becomes
    // "12.34".
    QTest::keyClicks(p.edtNumeroDocumento, QStringLiteral("12a.3-4"));
    EXPECT_EQ(p.edtNumeroDocumento->text(), QStringLiteral("12.34"));

    // Days: a text that is not a whole number counts as 0 and is reported.
    for (const auto &[texto, rotulo] : {std::pair{"1", "dia"}, {"2", "dias"}, {"12", "dias"}, {"1.", "dia"}})
    {
        p.edtAplicadoEm->setText(QString::fromLatin1(texto));
        EXPECT_EQ(p.lblDias->text(), QString::fromLatin1(rotulo)) << texto;
    }
    // ValidarCampos leaves the model's day count at 0 here.
    p.ValidarCampos();
    EXPECT_EQ(FCandidato->GetAvaliacao()->GetQtdDiasAplicacao(), 0) << "validation reads the model as moved";
    p.MoverParaModelo();
    EXPECT_EQ(FCandidato->GetAvaliacao()->GetQtdDiasAplicacao(), 0);
    p.ValidarCampos();
    // A day count of 0 fails validation, so its label turns red.
    EXPECT_TRUE(Vermelho(p.RotuloDoCampo(QStringLiteral("QtdDiasAplicacao"))));

    // Leaving a time field with an impossible time keeps the focus there.
    p.edtHorarioAplicacao->setFocus();
    p.edtHorarioAplicacao->setText(QStringLiteral("25:00"));
    // The check runs when the focus leaves and puts it back, which is why the test waits instead
    // of checking at once.
    QTest::keyClick(p.edtHorarioAplicacao, Qt::Key_Tab);
    EXPECT_TRUE(Esperar([&] { return p.edtHorarioAplicacao->hasFocus(); }, 1000));
    EXPECT_TRUE(Vermelho(p.RotuloDoCampo(QStringLiteral("HorarioAplicacao"))));
    // "9:5" is padded to "09:05" on leaving, and because this time is valid the Tab goes on to the
    // duration field.
    p.edtHorarioAplicacao->setText(QStringLiteral("9:5"));
    QTest::keyClick(p.edtHorarioAplicacao, Qt::Key_Tab);
    EXPECT_EQ(p.edtHorarioAplicacao->text(), QStringLiteral("09:05"));
    EXPECT_TRUE(p.edtDuracaoAplicacao->hasFocus());
}

TEST_F(FrmAdicionarTesteTest, DependentFieldsFollowTheirAnswersAndAFutureDateOnlyWarns)
{
    TfrmPasso1 &p = *FPasso1;
    // Answering Sim enables the medication field and puts the focus there; answering Não disables
    // it again and clears what was typed.
    p.radMedSim->click();
    EXPECT_TRUE(p.edtFinalidade->isEnabled());
    EXPECT_TRUE(p.edtFinalidade->hasFocus());
    QTest::keyClicks(p.edtFinalidade, QStringLiteral("Dipirona"));
    p.radMedNao->click();
    EXPECT_FALSE(p.edtFinalidade->isEnabled());
    EXPECT_TRUE(p.edtFinalidade->text().isEmpty());

    // setChecked without a click must enable the dependent field too, so the form reacts to the
    // state change itself, not only to clicks.
    p.radFezSim->setChecked(true); // as an assistive tool would
    EXPECT_TRUE(p.edtParaQueFez->isEnabled());
    p.cmbMotivoAvaliacao->setCurrentText(QStringLiteral("Outros"));
    EXPECT_TRUE(p.memOutroMotivo->isEnabled());

    // Outros without a description, "Sim" without its purpose, a date of tomorrow.
    const QDate amanha = QDate::currentDate().addDays(1);
    p.edtADia->setText(amanha.toString(QStringLiteral("dd")));
    p.edtAMes->setText(amanha.toString(QStringLiteral("MM")));
    p.edtAAno->setText(QString::number(amanha.year()));
    // Next flags the missing description and purpose, but a future application date only produces
    // one warning message and leaves its label unflagged.
    Botao("btnProximo")->click();
    EXPECT_TRUE(Vermelho(p.RotuloDoCampo(QStringLiteral("OutroMotivo"))));
    EXPECT_TRUE(Vermelho(p.lblFinalidadeTeste));
    EXPECT_FALSE(Vermelho(p.RotuloDoCampo(QStringLiteral("DataAplicacaoDoTeste"))));
    ASSERT_EQ(FPresenter->Mensagens().size(), 1u);
    EXPECT_EQ(FPresenter->Mensagens()[0].Texto, QStringLiteral("Data de Aplicação do Teste não pode ser maior que hoje!"));
    EXPECT_EQ(FPresenter->Mensagens()[0].Tipo, TTipoMensagem::tmAlerta);

    p.cmbMotivoAvaliacao->setCurrentText(QStringLiteral("Clínica"));
    EXPECT_FALSE(p.memOutroMotivo->isEnabled());
}

TEST_F(FrmAdicionarTesteTest, ALoadedExamineeShowsEveryStoredAnswer)
{
    // The wizard is destroyed before FCandidato is replaced, because the wizard holds a reference
    // to the old candidate.
    FWizard.reset();
    // The demonstration examinee with ID 1; the changes below are made only in memory, before the
    // wizard is opened on it.
    FCandidato = TQVT2Business::LoadCandidato(1);
    FCandidato->SetUtilizaAlgumMedicamento(true);
    FCandidato->SetMedicamentosUtilizados(QStringLiteral("Vitamina"));
    FCandidato->SetJaFezOTeste(true);
    FCandidato->SetParaQueFez(QStringLiteral("Concurso"));
    FCandidato->GetAvaliacao()->SetMotivoAvaliacao(QStringLiteral("Outros"));
    FCandidato->GetAvaliacao()->SetOutroMotivo(QStringLiteral("Pedido do juiz"));
    Abrir();
    TfrmPasso1 &p = *FPasso1;
    EXPECT_EQ(p.edtCandidato->text(), QStringLiteral("Exemplo 1"));
    EXPECT_EQ(p.edtNDia->text(), QStringLiteral("22"));
    EXPECT_EQ(p.edtNMes->text(), QStringLiteral("12"));
    EXPECT_EQ(p.edtNAno->text(), QStringLiteral("1985"));
    EXPECT_EQ(p.cmbTipoDocumento->currentText(), QStringLiteral("RG"));
    EXPECT_TRUE(p.radFem->isChecked());
    EXPECT_TRUE(p.radDifNao->isChecked());
    EXPECT_EQ(p.edtFinalidade->text(), QStringLiteral("Vitamina"));
    EXPECT_TRUE(p.edtFinalidade->isEnabled());
    EXPECT_EQ(p.edtParaQueFez->text(), QStringLiteral("Concurso"));
    EXPECT_EQ(p.memOutroMotivo->text(), QStringLiteral("Pedido do juiz"));
    // The three application date fields are read as one string, day then month then year.
    EXPECT_EQ(p.edtADia->text() + p.edtAMes->text() + p.edtAAno->text(), QStringLiteral("25022016"));
    EXPECT_EQ(p.edtHorarioAplicacao->text(), QStringLiteral("10:40"));
    EXPECT_EQ(p.edtAplicadoEm->text(), QStringLiteral("1"));
    EXPECT_EQ(FWizard->windowTitle(), QStringLiteral("Informações do Teste - Exemplo 1"));

    // Leaving through "Sair" (or Esc) stores nothing.
    QTest::keyClick(FWizard.get(), Qt::Key_Escape);
    EXPECT_FALSE(FWizard->isVisible());
    EXPECT_EQ(FWizard->result(), QDialog::Rejected);
    EXPECT_EQ(TQVT2Business::LoadCandidato(1)->GetMedicamentosUtilizados(), QString());
}

// Both dates of step 1, typed in each way people type a date: with or
// without separators, with or without their own Tab between the parts,
// over the text a field already holds.
TEST_F(FrmAdicionarTesteTest, ADateTypedInEachUsualWayGivesThatDate)
{
    TfrmPasso1 &p = *FPasso1;
    struct RData
    {
        const char *Nome;
        QLineEdit *Dia, *Mes, *Ano;
        QWidget *Seguinte; // where the Tab after the year goes
        // Reads the date that MoverParaModelo put in the model for this pair of fields.
        std::function<QDateTime()> NoModelo;
    };
    const RData datas[] = {
        {"nascimento", p.edtNDia, p.edtNMes, p.edtNAno, p.cmbTipoDocumento, [this] { return FCandidato->GetDataNascimento(); }},
        {"aplicação", p.edtADia, p.edtAMes, p.edtAAno, p.edtNomeAplicador,
         [this] { return FCandidato->GetAvaliacao()->GetDataAplicacaoDoTeste(); }},
    };
    // Here "\t" is Tab and "\b" Backspace. The last form types "04", erases both digits and then
    // types the date, and separators include '/', '.' and '-'.
    const char *formas[] = {
        "03/04/1990",     "03041990",   "3/4/1990",  "03\t04\t1990", "3\t4\t1990",
        "03/04\t1990",    "3.4.1990",   "3-4-1990",  "04\b\b3/4/1990",
    };
    for (const RData &data : datas) {
        for (const char *forma : formas) {
            SCOPED_TRACE(std::string(data.Nome) + ": " + forma);
            // Whatever was there is selected by the Tab into the day and typed over.
            data.Dia->setText(QStringLiteral("28"));
            data.Mes->setText(QStringLiteral("02"));
            data.Ano->setText(QStringLiteral("2000"));
            // With TabFocusReason, the line edit selects its whole text, so the first digit typed
            // replaces the old day.
            data.Dia->setFocus(Qt::TabFocusReason);
            // The Tab added after the year must leave the date and reach Seguinte.
            Digitar(QString::fromLatin1(forma) + QLatin1Char('\t'));
            // toInt accepts both "3" and "03", since the forms differ in whether they pad.
            EXPECT_EQ(data.Dia->text().toInt(), 3);
            EXPECT_EQ(data.Mes->text().toInt(), 4);
            EXPECT_EQ(data.Ano->text(), QStringLiteral("1990"));
            EXPECT_TRUE(data.Seguinte->hasFocus()) << "the Tab after the year leaves the date";
            p.MoverParaModelo();
            EXPECT_EQ(data.NoModelo().date(), QDate(1990, 4, 3));
        }
    }
}

TEST_F(FrmAdicionarTesteTest, EnterInAListOpenedWithNothingChosenChoosesItsFirstItem)
{
    TfrmPasso1 &p = *FPasso1;
    // Only the marital status list has a choice before opening; it is set to item 2.
    p.cmbEstadoCivil->setCurrentIndex(2);
    // A list with a choice opens on it; one without, on its first item.
    for (const auto &[combo, esperado] : {std::pair{p.cmbTipoDocumento, 0}, {p.cmbEscolaridade, 0}, {p.cmbMotivoAvaliacao, 0},
                                           {p.cmbEstadoCivil, 2}}) {
        SCOPED_TRACE(combo->objectName().toStdString());
        combo->setFocus();
        // F4 opens the list's popup; the test waits for it because the popup shows asynchronously.
        QTest::keyClick(combo, Qt::Key_F4);
        ASSERT_TRUE(Esperar([&] { return combo->view()->isVisible(); }));
        const QModelIndex destacado = combo->model()->index(esperado, 0);
        // Exactly one item is selected as the list opens: the current choice, or item 0 when there
        // is none.
        EXPECT_EQ(combo->view()->selectionModel()->selectedIndexes(), QModelIndexList{destacado}) << "highlighted as it opens";
        EXPECT_EQ(combo->view()->currentIndex(), destacado);
        // Return picks the highlighted item even when nothing had been chosen before the list
        // opened.
        QTest::keyClick(combo->view(), Qt::Key_Return);
        EXPECT_TRUE(Esperar([&] { return !combo->view()->isVisible(); }));
        EXPECT_EQ(combo->currentIndex(), esperado);
        EXPECT_EQ(combo->currentText(), combo->itemText(esperado));
    }
    p.MoverParaModelo();
    // Item 0 of the document list is "CPF", and item 0 of the reason list is "Avaliação para Porte
    // de Arma".
    EXPECT_EQ(FCandidato->GetTipoDocumento(), QStringLiteral("CPF"));
    EXPECT_EQ(FCandidato->GetAvaliacao()->GetMotivoAvaliacao(), QStringLiteral("Avaliação para Porte de Arma"));
}

TEST_F(FrmAdicionarTesteTest, ArrowsInARadioPairWithNothingChosenChooseTheButtonTheyReach)
{
    TfrmPasso1 &p = *FPasso1;
    ASSERT_FALSE(p.radMas->isChecked() || p.radFem->isChecked());
    p.radMas->setFocus(Qt::TabFocusReason);
    // An arrow key from an unchecked button moves the focus to its partner and checks it, and the
    // reverse arrow switches back.
    QTest::keyClick(p.radMas, Qt::Key_Right);
    EXPECT_TRUE(p.radFem->hasFocus());
    EXPECT_TRUE(p.radFem->isChecked());
    QTest::keyClick(p.radFem, Qt::Key_Left);
    EXPECT_TRUE(p.radMas->hasFocus());
    EXPECT_TRUE(p.radMas->isChecked());
    EXPECT_FALSE(p.radFem->isChecked());

    ASSERT_FALSE(p.radDifSim->isChecked() || p.radDifNao->isChecked());
    p.radDifSim->setFocus(Qt::TabFocusReason);
    // Right from Sim reaches Não and checks it, so the model reads Nao; sex stays Masculino from
    // the earlier Left.
    QTest::keyClick(p.radDifSim, Qt::Key_Right);
    p.MoverParaModelo();
    EXPECT_EQ(FCandidato->GetSexo(), TSexo::Masculino);
    EXPECT_EQ(FCandidato->GetAvaliacao()->GetCompreendeuAsIntrucoesDoTeste(), TTipoSimNao::Nao);
}

TEST_F(FrmAdicionarTesteTest, PictureButtonsShowAFrameWhileTheyHaveTheFocus)
{
    // Page 1 shows all four buttons, whereas btnAnterior is hidden on page 0.
    FWizard->MostrarPasso(1);
    for (const char *nome : {"btnAnterior", "btnCancelar", "btnSalvar", "btnProximo"}) {
        SCOPED_TRACE(nome);
        QPushButton *b = Botao(nome);
        ASSERT_TRUE(b->isVisible());
        // Samples the pixel one column in from the left edge at mid-height, where the focus frame
        // is drawn.
        auto moldura = [b] { return b->grab().toImage().pixelColor(1, b->height() / 2); };
        b->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(b->hasFocus());
        EXPECT_EQ(moldura(), TBotaoFigura::CorFoco());
        // Moves the focus to another button, btnCancelar when testing btnSalvar, and btnSalvar
        // otherwise, so the frame must disappear.
        Botao(nome == std::string("btnSalvar") ? "btnCancelar" : "btnSalvar")->setFocus(Qt::TabFocusReason);
        EXPECT_NE(moldura(), TBotaoFigura::CorFoco());
    }
}

TEST_F(FrmAdicionarTesteTest, ACaptionBesideAnArrowIsClickedAsTheArrow)
{
    // Clicking a caption does what its arrow does, including the checks that flag empty fields and
    // the save before the page changes.
    QTest::mouseClick(Legenda("lblProximo"), Qt::LeftButton);
    EXPECT_EQ(FWizard->PaginaAtual(), 0);
    EXPECT_TRUE(Vermelho(FPasso1->RotuloDoCampo(QStringLiteral("Nome")))) << "the checks of next ran";

    Preencher();
    QTest::mouseClick(Legenda("lblProximo"), Qt::LeftButton);
    ASSERT_EQ(FWizard->PaginaAtual(), 1);
    EXPECT_EQ(Candidatos(), 3);
    QTest::mouseClick(Legenda("lblAnterior"), Qt::LeftButton);
    EXPECT_EQ(FWizard->PaginaAtual(), 0);
}

// A step picture goes to its step through every page in between, with the
// checks and saves of the arrows; the first page that refuses keeps the
// wizard there.
TEST_F(FrmAdicionarTesteTest, AStepPictureGoesThereOnlyThroughThePagesThatLetTheWizardOn)
{
    // Going from page 0 to step 2 must first pass page 0's checks, and an empty form stops the
    // wizard at once.
    ClicarNoPasso(2);
    EXPECT_EQ(FWizard->PaginaAtual(), 0);
    EXPECT_TRUE(Vermelho(FPasso1->RotuloDoCampo(QStringLiteral("Nome"))));
    EXPECT_EQ(Candidatos(), 2);

    Preencher();
    // Page 0 passes and saves the examinee; page 1 then refuses without sheets, so the wizard
    // stops at 1 with a warning.
    ClicarNoPasso(3);
    EXPECT_EQ(FWizard->PaginaAtual(), 1) << "step 2 wants every sheet";
    EXPECT_EQ(Candidatos(), 3);
    ASSERT_FALSE(FPresenter->Mensagens().empty());
    EXPECT_TRUE(FPresenter->Mensagens().back().Texto.startsWith(QStringLiteral("Notamos que a folha do Teste")));

    TodasAsFolhas();
    // With a sheet of every type, the path through pages 1 and 2 is open and both the wizard and
    // the step band end on 3.
    ClicarNoPasso(3);
    EXPECT_EQ(FWizard->PaginaAtual(), 3);
    EXPECT_EQ(Passos()->GetPassoAtual(), 3);
    // Going back by the step picture keeps what was typed on page 0.
    ClicarNoPasso(0);
    EXPECT_EQ(FWizard->PaginaAtual(), 0);
    EXPECT_EQ(FPasso1->edtCandidato->text(), QStringLiteral("Maria d'Ávila"));
}

// The step band and the pages fit from the wizard's smallest size up; the
// smallest size is within 1024 x 700.
TEST_F(FrmAdicionarTesteTest, TheStepBandIsWholeAtEverySizeFromTheSmallestUp)
{
    const QSize menor = FWizard->minimumSize();
    EXPECT_LE(menor.width(), 1024);
    EXPECT_LE(menor.height(), 700);
    auto *paginas = FWizard->findChild<QStackedWidget *>(QStringLiteral("pgcPassos"));
    // The sizes tried are the smallest the wizard allows, 1024 x 700 and one larger size, with
    // each page shown at each of them.
    for (const QSize tamanho : {menor, QSize(1024, 700), QSize(1600, 1000)}) {
        FWizard->resize(tamanho);
        for (int pagina = 0; pagina < TfrmAdicionarTeste::QtdPaginas; ++pagina) {
            SCOPED_TRACE(QStringLiteral("%1x%2, page %3").arg(tamanho.width()).arg(tamanho.height()).arg(pagina).toStdString());
            FWizard->MostrarPasso(pagina);
            // Processes pending events so the layout has applied the new size and page before the
            // geometry is read.
            QApplication::processEvents();
            EXPECT_EQ(FWizard->size(), tamanho);
            // The step band is never squeezed below its size hint, lies wholly inside the wizard
            // and ends above the pages.
            EXPECT_EQ(Passos()->size(), Passos()->sizeHint());
            const QRect faixa(Passos()->mapTo(FWizard.get(), QPoint(0, 0)), Passos()->size());
            EXPECT_TRUE(FWizard->rect().contains(faixa));
            EXPECT_LE(faixa.bottom(), paginas->geometry().top());
            EXPECT_GE(paginas->height(), paginas->minimumSizeHint().height());
        }
    }
}

// The wizard as the main window opens it: at the main window's size and
// state the first time, then at the size and state the user left it at.
class TamanhoDoAssistenteTest : public ::testing::Test
{
protected:
    // Tamanho is the size on opening, Normal is the size of the normal geometry (what an
    // un-maximised window would take) and Maximizada is the state.
    struct RVisto
    {
        QSize Tamanho;
        QSize Normal;
        bool Maximizada = false;
    };

    void SetUp() override
    {
        // User-scope native settings go to the temporary directory, so each test starts with no
        // remembered wizard size.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FPreferencias.path());
        InstallScriptedPresenter();
        // Appends a CRLF-ended setting to the installation's ini file; the configuration is freed
        // afterwards, before the main window is created.
        WriteFileBytes(FInstalacao.Ini, ReadFileBytes(FInstalacao.Ini) + "ApresentarMensagemCPF=N\r\n");
        FreeConfiguracao();
        // Window animations are turned off in the main window before it is created.
        TfrmPrincipal::SetAnimacoes(false);
        FJanela = std::make_unique<TfrmPrincipal>();
        FJanela->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FJanela.get()));
    }

    void TearDown() override { FJanela.reset(); }

    // Opens the wizard with "Adicionar"; enquanto acts on it as the user
    // would before it is left with "Sair".
    RVisto Abrir(const std::function<void(TfrmAdicionarTeste &)> &enquanto = {})
    {
        RVisto visto;
        int abertos = 0;
        // Every modal dialog that opens is rejected so that its exec returns. Only the wizard is
        // measured and handed to enquanto, before it is closed.
        TRespondeModais responde([&](QDialog *d) {
            if (auto *w = qobject_cast<TfrmAdicionarTeste *>(d)) {
                ++abertos;
                visto = {w->size(), w->normalGeometry().size(), w->isMaximized()};
                if (enquanto)
                    enquanto(*w);
            }
            d->reject();
        });
        FJanela->findChild<QPushButton *>(QStringLiteral("btnAdicionar"))->click();
        // One click on "Adicionar" must open exactly one wizard.
        EXPECT_EQ(abertos, 1);
        return visto;
    }

    QTemporaryDir FPreferencias;
    TInstalacaoNegocio FInstalacao;
    std::unique_ptr<TfrmPrincipal> FJanela;
};

TEST_F(TamanhoDoAssistenteTest, OpensAtTheMainWindowsSizeThenAtTheSizeTheUserLeftIt)
{
    // The first opening takes the main window's 1600 x 1000. The 1200 x 800 set while it is open
    // is what the next opening uses, even though the main window has changed by then.
    FJanela->resize(1600, 1000);
    RVisto visto = Abrir([](TfrmAdicionarTeste &w) { w.resize(1200, 800); });
    EXPECT_EQ(visto.Tamanho, QSize(1600, 1000));
    EXPECT_FALSE(visto.Maximizada);

    // The main window's size no longer counts.
    FJanela->resize(1300, 900);
    // Maximised this time, so the third opening is maximised, with 1200 x 800 kept as its normal
    // size.
    visto = Abrir([](TfrmAdicionarTeste &w) { w.showMaximized(); });
    EXPECT_EQ(visto.Tamanho, QSize(1200, 800));
    EXPECT_FALSE(visto.Maximizada);

    // Restored and resized to 1100 x 750, so the fourth opening is normal at that size.
    visto = Abrir([](TfrmAdicionarTeste &w) {
        w.showNormal();
        w.resize(1100, 750);
    });
    EXPECT_TRUE(visto.Maximizada);
    EXPECT_EQ(visto.Normal, QSize(1200, 800));

    visto = Abrir();
    EXPECT_FALSE(visto.Maximizada);
    EXPECT_EQ(visto.Tamanho, QSize(1100, 750));
}

TEST_F(TamanhoDoAssistenteTest, OpensMaximisedWhenTheMainWindowIs)
{
    FJanela->resize(1300, 900);
    // The main window is maximised before the first opening, and the test waits until it reports
    // being maximised.
    FJanela->showMaximized();
    ASSERT_TRUE(Esperar([this] { return FJanela->isMaximized(); }));
    const RVisto visto = Abrir();
    EXPECT_TRUE(visto.Maximizada);
    // The wizard copies the maximised state; its normal size is the main window's normal size of
    // 1300 x 900.
    EXPECT_EQ(visto.Normal, QSize(1300, 900)) << "un-maximised, it takes the main window's own size";
}

} // namespace
