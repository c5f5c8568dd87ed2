/*
 * Keeps at most one active sub-test per sheet screen. CriarTeste builds the test inside the
 * sheet's list and pairs it with the marking controller chosen by its type. SalvarTeste,
 * DescartarTeste and ReiniciarTesteAtivo then end or restart it. The active test pointer and the
 * controller move together, and each failing path puts the sheet's list back so no rejected test
 * stays in it. The bridge pointer comes from the latest CriarTeste and is used later to clear the
 * view.
 */
#include "FolhaDeTesteController.h"

#include "AnalysisExceptions.h"
#include "TesteCadeiasController.h"
#include "TesteCirculosController.h"
#include "TesteEscadasController.h"
#include "TesteLineogramasController.h"
#include "TesteParalelasController.h"
#include "TesteUsController.h"
#include "TesteZigZagController.h"

#include "core/Logger.h"
#include "model/Avaliacao.h"
#include "model/CreateNewTeste.h"
#include "model/FolhaDeTeste.h"
#include "model/Teste.h"
#include "services/QVT2Business.h"

TFolhaDeTesteController::TFolhaDeTesteController(TFolhaDeTeste &folha)
    : FFolha(&folha)
{
}

TFolhaDeTesteController::~TFolhaDeTesteController()
{
    // DescartarTeste can throw from the sheet's list or the bridge. An exception leaving a
    // destructor would end the program, so it is only logged.
    try {
        DescartarTeste();
    } catch (const std::exception &e) {
        // A destructor cannot report to the user; the test is dropped with the screen anyway.
        TLogger::GetInstance().Error(QStringLiteral("Falha ao descartar o teste em análise: %1").arg(QString::fromUtf8(e.what())));
    }
}

void TFolhaDeTesteController::CriarTeste(TVetorizadorAbstract &vetorizador, TTiposDeTeste tipo, int32_t x1, int32_t y1,
                                         int32_t x2, int32_t y2, TMao mao, TSubTiposDeTeste subTipo)
{
    // The hand counts too: going on with the other hand's marking would file
    // the marks under the wrong hand.
    if (FTesteAtivo != nullptr && FTesteAtivo->GetTipoDeTeste() == tipo && FTesteAtivo->GetSubTipo() == subTipo
        && FTesteAtivo->GetMao() == mao)
        return;
    // Stored before the discard, so the view that is cleared and the one the new controller draws
    // on are both the bridge just passed.
    FVetorizador = &vetorizador;
    DescartarTeste();
    TTeste *teste = ConstruirTeste(tipo, x1, y1, x2, y2, mao, subTipo);
    // Set before the controller is built, because ConstruirTesteController reads the test through
    // this pointer.
    FTesteAtivo = teste;
    try {
        FControllerAtivo = ConstruirTesteController();
    } catch (...) {
        FTesteAtivo = nullptr;
        FFolha->GetTestes().Remove(teste);
        throw;
    }
}

TTeste *TFolhaDeTesteController::ConstruirTeste(TTiposDeTeste tipo, int32_t x1, int32_t y1, int32_t x2, int32_t y2, TMao mao,
                                                TSubTiposDeTeste subTipo)
{
    TTestes &testes = FFolha->GetTestes();
    // CreateNewTeste places the new test in the list passed to it, hence the removals on failure
    // here and in CriarTeste.
    TTeste *teste = CreateNewTeste(tipo, testes);
    try {
        teste->SetMao(mao);
        teste->SetSubTipo(subTipo);
        teste->SetX1(x1);
        teste->SetY1(y1);
        teste->SetX2(x2);
        teste->SetY2(y2);
    } catch (...) {
        // A test the sheet refuses (a duplicate, a sub-type the sheet does
        // not admit) must not stay in the list half made, where a save would
        // store it.
        testes.Remove(teste);
        throw;
    }
    return teste;
}

std::unique_ptr<TTesteController> TFolhaDeTesteController::ConstruirTesteController()
{
    TVetorizadorAbstract &v = *FVetorizador;
    TTeste &t = *FTesteAtivo;
    // There is one case for each listed type; a value outside them falls through to the assertion
    // below.
    switch (t.GetTipoDeTeste()) {
    case TTiposDeTeste::Us:
        return std::make_unique<TTesteUsController>(v, t);
    case TTiposDeTeste::Paralelas:
        return std::make_unique<TTesteParalelasController>(v, t);
    case TTiposDeTeste::ZigueZague:
        return std::make_unique<TTesteZigZagController>(v, t);
    case TTiposDeTeste::Lineogramas:
        return std::make_unique<TTesteLineogramasController>(v, t);
    case TTiposDeTeste::Escadas:
        return std::make_unique<TTesteEscadasController>(v, t);
    case TTiposDeTeste::Circulos:
        return std::make_unique<TTesteCirculosController>(v, t);
    case TTiposDeTeste::Cadeias:
        return std::make_unique<TTesteCadeiasController>(v, t);
    }
    DORV_ASSERT(false, QStringLiteral("Falta implementar o tipo de teste na classe TFolhaDeTesteController"));
    return nullptr;
}

void TFolhaDeTesteController::SalvarTeste()
{
    TTeste &teste = ObterTesteAtivo();
    // Runs before the save, so whatever it marks on dependent tests goes out in the same save of
    // the examinee.
    teste.MarcarTestesDependentes();
    TFolhasDeTeste *folhas = FFolha->GetFolhas();
    DORV_ASSERT(folhas != nullptr, QStringLiteral("A folha de teste não pertence a uma avaliação."));
    TAvaliacao *avaliacao = folhas->GetAvaliacao();
    DORV_ASSERT(avaliacao != nullptr && avaliacao->GetCandidato() != nullptr,
                QStringLiteral("A avaliação da folha de teste não pertence a um candidato."));
    // Cleared before saving so that the DescartarTeste at the end clears the view and drops the
    // controller but leaves the saved test in the sheet.
    FTesteAtivo = nullptr;
    try {
        TQVT2Business::SaveCandidato(*avaliacao->GetCandidato());
    } catch (...) {
        // The service puts the tree back as it was; the test stays the one
        // being analysed, so that discarding it still removes it.
        FTesteAtivo = &teste;
        throw;
    }
    DescartarTeste();
}

void TFolhaDeTesteController::DescartarTeste()
{
    // With no controller there is nothing to discard: CriarTeste and its failure path keep the
    // test pointer null whenever the controller is missing.
    if (FControllerAtivo == nullptr)
        return;
    // Runs while the controller and the test still exist, since it resets the test's view handles
    // through the controller.
    ApagarTodosObjetos();
    if (FTesteAtivo != nullptr) {
        TTeste *teste = FTesteAtivo;
        FTesteAtivo = nullptr;
        FFolha->GetTestes().Remove(teste);
    }
    FControllerAtivo.reset();
}

void TFolhaDeTesteController::ReiniciarTesteAtivo()
{
    if (FControllerAtivo == nullptr || FTesteAtivo == nullptr)
        throw ETesteAtivoNaoSelecionado(QStringLiteral("Nenhum teste foi selecionado. Favor selecionar um tipo de teste."));
    // Auxiliary lines from an earlier analysis go along with the marks, so the restart leaves the
    // test as empty as a new one.
    FTesteAtivo->GetElementosTemporarios().Clear();
    TElementosTeste &elementos = FTesteAtivo->GetElementos();
    // Deleting from the end keeps the remaining indices valid while the list shrinks.
    for (int i = elementos.GetCount() - 1; i >= 0; --i)
        elementos.Delete(i);
    ApagarTodosObjetos();
    FControllerAtivo.reset();
    // A fresh controller starts its step state from zero, such as a drawn band or vertex mode, and
    // sets the first instruction from the empty test.
    FControllerAtivo = ConstruirTesteController();
}

void TFolhaDeTesteController::ApagarTodosObjetos()
{
    // Either may still be null: before any CriarTeste there is no bridge, and between tests there
    // is no controller.
    if (FVetorizador != nullptr)
        FVetorizador->ApagarTodosObjetos();
    // The marks' handles are set to the not-shown value, so a stale handle cannot match an object
    // the view creates later.
    if (FControllerAtivo != nullptr)
        FControllerAtivo->LimparOsIDsDosObjetos();
}

TTesteController &TFolhaDeTesteController::ObterTesteControllerAtivo() const
{
    // PossuiTesteAtivo gives the same check without an exception.
    if (FControllerAtivo == nullptr)
        throw ETesteAtivoNaoSelecionado(QStringLiteral("Nenhum teste foi selecionado. Favor selecionar um tipo de teste."));
    return *FControllerAtivo;
}

TTeste &TFolhaDeTesteController::ObterTesteAtivo() const
{
    if (FTesteAtivo == nullptr)
        throw ETesteAtivoNaoSelecionado(
            QStringLiteral("Nenhum teste foi selecionado. Favor selecionar um novo teste ou um já existente."));
    return *FTesteAtivo;
}
