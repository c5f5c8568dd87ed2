#pragma once

#include "model/Vocabulario.h"

#include <cstdint>
#include <memory>

class TFolhaDeTeste;
class TTeste;
class TTesteController;
class TVetorizadorAbstract;

// The analysis of one test sheet on screen: creates the sub-test the user
// chose (the active test), pairs it with the marking controller of its type,
// and confirms, restarts or discards it. The sheet and the bridge are not
// owned; the active test lives in the sheet's test list from its creation on.
class TFolhaDeTesteController
{
public:
    explicit TFolhaDeTesteController(TFolhaDeTeste &folha);
    // Discards a test still being marked.
    virtual ~TFolhaDeTesteController();

    TFolhaDeTesteController(const TFolhaDeTesteController &) = delete;
    TFolhaDeTesteController &operator=(const TFolhaDeTesteController &) = delete;

    // Starts the marking of a new sub-test over the area (x1, y1)-(x2, y2) of
    // the sheet image. With the type and sub-type of the active test, the
    // marking in progress goes on; any other active test is dropped first.
    // A test the sheet refuses is not kept.
    void CriarTeste(TVetorizadorAbstract &vetorizador, TTiposDeTeste tipo, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    TMao mao, TSubTiposDeTeste subTipo);
    // Confirms the active test and saves the whole examinee. When the save
    // fails the test stays active, so it can be confirmed again or discarded.
    void SalvarTeste();
    // Drops the active test (removed from the sheet) and clears the view.
    void DescartarTeste();
    // Empties the active test and starts its marking from the first step.
    void ReiniciarTesteAtivo();
    // Clears the view; the marks keep no view object.
    void ApagarTodosObjetos();

    TTesteController &ObterTesteControllerAtivo() const;
    TTeste &ObterTesteAtivo() const;
    bool PossuiTesteAtivo() const { return FControllerAtivo != nullptr; }

    TFolhaDeTeste &GetFolha() const { return *FFolha; }

private:
    // The new test joins the sheet's list with hand, sub-type and area set.
    TTeste *ConstruirTeste(TTiposDeTeste tipo, int32_t x1, int32_t y1, int32_t x2, int32_t y2, TMao mao,
                           TSubTiposDeTeste subTipo);
    std::unique_ptr<TTesteController> ConstruirTesteController();

    TFolhaDeTeste *FFolha;
    std::unique_ptr<TTesteController> FControllerAtivo;
    TTeste *FTesteAtivo = nullptr;
    TVetorizadorAbstract *FVetorizador = nullptr;
};
