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
#include "ui/FrmAdicionarTeste.h"
#include "ui/FrmPasso1.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

bool Vermelho(const QLabel *l)
{
    return l->palette().color(QPalette::WindowText) == QColor(Qt::red);
}

class FrmAdicionarTesteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FPresenter = &InstallScriptedPresenter();
        DAOFacade(); // the main database with its demonstration rows
        FCandidato = TQVT2Business::CreateCandidato();
        Abrir();
    }

    void TearDown() override
    {
        FWizard.reset();
        SetAppExceptionHandler({});
    }

    void Abrir()
    {
        FWizard = std::make_unique<TfrmAdicionarTeste>(*FCandidato);
        FWizard->show();
        QApplication::setActiveWindow(FWizard.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(FWizard.get()));
        FPasso1 = qobject_cast<TfrmPasso1 *>(FWizard->Pagina(0));
        ASSERT_NE(FPasso1, nullptr);
    }

    QPushButton *Botao(const char *nome) const { return FWizard->findChild<QPushButton *>(QString::fromLatin1(nome)); }
    QLabel *Legenda(const char *nome) const { return FWizard->findChild<QLabel *>(QString::fromLatin1(nome)); }

    int Candidatos() { return TRawDb(FInstalacao.Banco).Scalar(QStringLiteral("SELECT COUNT(*) FROM Candidato")).toInt(); }

    // Every field of a valid step 1, typed as a user would.
    void Preencher()
    {
        TfrmPasso1 &p = *FPasso1;
        // Typed keys are ASCII only; accents come in as a paste would.
        QTest::keyClicks(p.edtCandidato, QStringLiteral("Maria d'"));
        p.edtCandidato->insert(QStringLiteral("Ávila"));
        QTest::keyClicks(p.edtNDia, QStringLiteral("15"));
        QTest::keyClicks(p.edtNMes, QStringLiteral("06"));
        QTest::keyClicks(p.edtNAno, QStringLiteral("1990"));
        p.cmbTipoDocumento->setCurrentIndex(1);
        QTest::keyClicks(p.edtNumeroDocumento, QStringLiteral("12345678"));
        p.radFem->click();
        QTest::keyClicks(p.edtNaturalidade, QStringLiteral("Recife"));
        QTest::keyClicks(p.edtProfissao, QStringLiteral("Engenheira"));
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
        p.edtAplicadoEm->setText(QStringLiteral("1"));
    }

    TInstalacaoNegocio FInstalacao;
    TScriptedMessagePresenter *FPresenter = nullptr;
    std::unique_ptr<TCandidato> FCandidato;
    std::unique_ptr<TfrmAdicionarTeste> FWizard;
    TfrmPasso1 *FPasso1 = nullptr;
};

TEST_F(FrmAdicionarTesteTest, NewExamineeStartsWithTheDefaultsOfStepOne)
{
    TfrmPasso1 &p = *FPasso1;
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
    EXPECT_EQ(p.cmbTipoDocumento->currentIndex(), -1);
    EXPECT_TRUE(p.edtCandidato->hasFocus());

    // Limits and list items.
    EXPECT_EQ(p.edtCandidato->maxLength(), 100);
    EXPECT_EQ(p.edtNAno->maxLength(), 4);
    EXPECT_EQ(p.edtCRP->maxLength(), 10);
    // The document field takes no more than the examinee stores.
    QTest::keyClicks(p.edtNumeroDocumento, QStringLiteral("123456789012345678901234"));
    EXPECT_EQ(p.edtNumeroDocumento->text(), QStringLiteral("12345678901234567890"));
    p.edtNumeroDocumento->clear();
    EXPECT_EQ(p.memObservacao->Limite(), 220);
    EXPECT_EQ(p.cmbMotivoAvaliacao->count(), 10);
    EXPECT_EQ(p.cmbMotivoAvaliacao->itemText(9), QStringLiteral("Outros"));
    EXPECT_FALSE(p.cmbEstadoCivil->isEditable());

    // Captions of the first page; labels name their inputs.
    EXPECT_EQ(FWizard->windowTitle(), QStringLiteral("Informações do Teste"));
    EXPECT_EQ(Legenda("lblNomeTela")->text(), QStringLiteral("Informações do Teste  "));
    EXPECT_EQ(Legenda("lblProximo")->text(), QStringLiteral("Captura das Folhas"));
    EXPECT_FALSE(Botao("btnAnterior")->isVisible());
    EXPECT_EQ(p.edtCandidato->accessibleName(), QStringLiteral("Nome do Avaliado:"));
    EXPECT_EQ(p.RotuloDoCampo(QStringLiteral("CRP"))->buddy(), p.edtCRP);
}

TEST_F(FrmAdicionarTesteTest, NextWithNothingTypedTurnsTheLabelsRedForThreeSeconds)
{
    Botao("btnProximo")->click();
    EXPECT_EQ(FWizard->PaginaAtual(), 0);
    EXPECT_EQ(Candidatos(), 2);
    const char *campos[] = {"Nome",          "TipoDocumento",  "Documento",      "DataNascimento", "Naturalidade",
                            "Sexo",          "EstadoCivil",    "GrauDeInstrucao", "Profissao",     "ComportamentoDuranteTeste",
                            "NomeAvaliador", "PsicologoResponsavel", "CRP",      "MotivoAvaliacao", "DuracaoAplicacao",
                            "HorarioAplicacao", "QtdDiasAplicacao", "CompreendeuAsIntrucoesDoTeste"};
    for (const char *campo : campos)
        EXPECT_TRUE(Vermelho(FPasso1->RotuloDoCampo(QString::fromLatin1(campo)))) << campo;
    EXPECT_FALSE(Vermelho(FPasso1->RotuloDoCampo(QStringLiteral("DataAplicacaoDoTeste"))));
    EXPECT_FALSE(Vermelho(FPasso1->RotuloDoCampo(QStringLiteral("MaoDominante"))));
    EXPECT_TRUE(FPresenter->Mensagens().empty()) << "no warning without a line for the whole record";

    QTest::qWait(2000);
    EXPECT_TRUE(Vermelho(FPasso1->RotuloDoCampo(QStringLiteral("Nome"))));
    EXPECT_TRUE(Esperar([&] { return !Vermelho(FPasso1->RotuloDoCampo(QStringLiteral("Nome"))); }, 2000));
    for (const char *campo : campos)
        EXPECT_FALSE(Vermelho(FPasso1->RotuloDoCampo(QString::fromLatin1(campo)))) << campo;
    EXPECT_FALSE(FPasso1->TimerValidacao()->isActive());
}

TEST_F(FrmAdicionarTesteTest, ACompleteStepOneIsSavedAndTheWizardWalksItsFourPages)
{
    Preencher();
    EXPECT_EQ(FPasso1->edtIdade->text(), QString::number(CalculateAge(QStringLiteral("15"), QStringLiteral("06"), QStringLiteral("1990"))));
    EXPECT_EQ(FPasso1->lblDias->text(), QStringLiteral("dia"));
    Botao("btnProximo")->click();
    ASSERT_EQ(FWizard->PaginaAtual(), 1);
    ASSERT_GT(FCandidato->GetID(), 0);

    std::unique_ptr<TCandidato> salvo = TQVT2Business::LoadCandidato(FCandidato->GetID());
    EXPECT_EQ(salvo->GetNome(), QStringLiteral("Maria d'Ávila"));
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
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(FWizard->PaginaAtual(), i + 1);
        EXPECT_EQ(FWizard->windowTitle(), paginas[i].Titulo + QStringLiteral(" - Maria d'Ávila"));
        EXPECT_EQ(Legenda("lblAnterior")->text(), paginas[i].Anterior);
        EXPECT_EQ(Legenda("lblProximo")->text(), paginas[i].Proximo);
        EXPECT_TRUE(Botao("btnAnterior")->isVisible());
        EXPECT_EQ(Botao("btnProximo")->isVisible(), i < 2);
        EXPECT_EQ(Botao("btnImprimirLaudo")->isVisible(), i == 2);
        if (i == 0) {
            // Step 2 lets the wizard go on only with a sheet of every type.
            for (TTipoFolha tipo : TODOS_TIPOS_FOLHA) {
                TFolhaDeTeste *folha = TQVT2Business::CreateFolhaDeTeste(*FCandidato);
                folha->SetNumeroFolha(900 + static_cast<int>(tipo));
                folha->SetTipoFolha(tipo);
                TQVT2Business::DefinirNomeDoArquivo(*folha, FCandidato->GetID());
            }
        }
        if (i < 2)
            Botao("btnProximo")->click();
    }
    EXPECT_EQ(Botao("btnImprimirLaudo")->accessibleName(), QStringLiteral("Ver o Resultado da Mensuração"));

    // Back to the first page saves nothing and keeps what was typed.
    for (int i = 0; i < 3; ++i)
        Botao("btnAnterior")->click();
    EXPECT_EQ(FWizard->PaginaAtual(), 0);
    EXPECT_EQ(FPasso1->edtCandidato->text(), QStringLiteral("Maria d'Ávila"));
    EXPECT_EQ(Candidatos(), 3);
}

TEST_F(FrmAdicionarTesteTest, SaveOnTheFirstPageSavesOnlyValidData)
{
    FPasso1->edtCandidato->setText(QStringLiteral("Só o nome"));
    Botao("btnSalvar")->click();
    EXPECT_EQ(Candidatos(), 2);
    EXPECT_TRUE(FPresenter->Mensagens().empty());
    EXPECT_TRUE(Vermelho(FPasso1->RotuloDoCampo(QStringLiteral("CRP"))));

    FPasso1->edtCandidato->clear();
    Preencher();
    Botao("btnSalvar")->click();
    EXPECT_EQ(Candidatos(), 3);
    ASSERT_EQ(FPresenter->Mensagens().size(), 1u);
    EXPECT_EQ(FPresenter->Mensagens()[0].Texto, QStringLiteral("A correção foi salva com sucesso!"));
    EXPECT_EQ(FPresenter->Mensagens()[0].Tipo, TTipoMensagem::tmInformacao);
    EXPECT_EQ(FWizard->PaginaAtual(), 0);
}

// A save that fails keeps everything typed; the same form is saved again
// once the cause is gone, and the examinee is stored exactly once.
TEST_F(FrmAdicionarTesteTest, AFailedSaveIsReportedAndLosesNothingTyped)
{
    QStringList tratadas;
    SetAppExceptionHandler([&](QObject *, std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const EAppException &ex) {
            tratadas << ex.Message();
        }
    });
    TRawDb db(FInstalacao.Banco);
    db.Exec(QStringLiteral("CREATE TABLE Bloqueio (x INTEGER)"));
    db.Exec(QStringLiteral("INSERT INTO Bloqueio VALUES (1)"));
    db.ExecStatement(QStringLiteral("CREATE TRIGGER Bloquear BEFORE INSERT ON Avaliacao WHEN EXISTS (SELECT 1 FROM Bloqueio) "
                                    "BEGIN SELECT RAISE(ABORT, 'gravação bloqueada'); END"));
    Preencher();

    Botao("btnProximo")->click();
    ASSERT_EQ(tratadas.size(), 1);
    EXPECT_TRUE(tratadas[0].contains(QStringLiteral("gravação bloqueada"))) << tratadas[0].toStdString();
    EXPECT_EQ(FWizard->PaginaAtual(), 0);
    EXPECT_EQ(Candidatos(), 2);
    EXPECT_EQ(FCandidato->GetID(), -1);
    EXPECT_EQ(FPasso1->edtCandidato->text(), QStringLiteral("Maria d'Ávila"));
    EXPECT_EQ(FPasso1->edtNumeroDocumento->text(), QStringLiteral("12345678"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(Botao("btnProximo")->isEnabled());

    db.Exec(QStringLiteral("DELETE FROM Bloqueio"));
    Botao("btnProximo")->click();
    EXPECT_EQ(FWizard->PaginaAtual(), 1);
    EXPECT_EQ(Candidatos(), 3);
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
    EXPECT_TRUE(Vermelho(nascimento));
    EXPECT_TRUE(p.edtIdade->text().isEmpty());
    p.MoverParaModelo();
    EXPECT_TRUE(FCandidato->GetDataNascimento().isNull());
    p.edtNDia->setText(QStringLiteral("28"));
    EXPECT_FALSE(Vermelho(nascimento));
    EXPECT_FALSE(p.edtIdade->text().isEmpty());

    // Only digits and the point reach the number fields.
    p.edtNumeroDocumento->clear();
    QTest::keyClicks(p.edtNumeroDocumento, QStringLiteral("12a.3-4"));
    EXPECT_EQ(p.edtNumeroDocumento->text(), QStringLiteral("12.34"));

    // Days: a text that is not a whole number counts as 0 and is reported.
    for (const auto &[texto, rotulo] : {std::pair{"1", "dia"}, {"2", "dias"}, {"12", "dias"}, {"1.", "dia"}})
    {
        p.edtAplicadoEm->setText(QString::fromLatin1(texto));
        EXPECT_EQ(p.lblDias->text(), QString::fromLatin1(rotulo)) << texto;
    }
    p.ValidarCampos();
    EXPECT_EQ(FCandidato->GetAvaliacao()->GetQtdDiasAplicacao(), 0) << "validation reads the model as moved";
    p.MoverParaModelo();
    EXPECT_EQ(FCandidato->GetAvaliacao()->GetQtdDiasAplicacao(), 0);
    p.ValidarCampos();
    EXPECT_TRUE(Vermelho(p.RotuloDoCampo(QStringLiteral("QtdDiasAplicacao"))));

    // Leaving a time field with an impossible time keeps the focus there.
    p.edtHorarioAplicacao->setFocus();
    p.edtHorarioAplicacao->setText(QStringLiteral("25:00"));
    QTest::keyClick(p.edtHorarioAplicacao, Qt::Key_Tab);
    EXPECT_TRUE(Esperar([&] { return p.edtHorarioAplicacao->hasFocus(); }, 1000));
    EXPECT_TRUE(Vermelho(p.RotuloDoCampo(QStringLiteral("HorarioAplicacao"))));
    p.edtHorarioAplicacao->setText(QStringLiteral("9:5"));
    QTest::keyClick(p.edtHorarioAplicacao, Qt::Key_Tab);
    EXPECT_EQ(p.edtHorarioAplicacao->text(), QStringLiteral("09:05"));
    EXPECT_TRUE(p.edtDuracaoAplicacao->hasFocus());
}

TEST_F(FrmAdicionarTesteTest, DependentFieldsFollowTheirAnswersAndAFutureDateOnlyWarns)
{
    TfrmPasso1 &p = *FPasso1;
    p.radMedSim->click();
    EXPECT_TRUE(p.edtFinalidade->isEnabled());
    EXPECT_TRUE(p.edtFinalidade->hasFocus());
    QTest::keyClicks(p.edtFinalidade, QStringLiteral("Dipirona"));
    p.radMedNao->click();
    EXPECT_FALSE(p.edtFinalidade->isEnabled());
    EXPECT_TRUE(p.edtFinalidade->text().isEmpty());

    p.radFezSim->setChecked(true); // as an assistive tool would
    EXPECT_TRUE(p.edtParaQueFez->isEnabled());
    p.cmbMotivoAvaliacao->setCurrentText(QStringLiteral("Outros"));
    EXPECT_TRUE(p.memOutroMotivo->isEnabled());

    // Outros without a description, "Sim" without its purpose, a date of tomorrow.
    const QDate amanha = QDate::currentDate().addDays(1);
    p.edtADia->setText(amanha.toString(QStringLiteral("dd")));
    p.edtAMes->setText(amanha.toString(QStringLiteral("MM")));
    p.edtAAno->setText(QString::number(amanha.year()));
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
    FWizard.reset();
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

} // namespace
