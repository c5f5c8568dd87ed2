#pragma once

#include "analysis/VetorizadorAbstract.h"
#include "model/Vocabulario.h"

#include <QObject>

class TTeste;
class TTestes;
class TVisualizadorFolha;

// Left-hand stairs and circles are printed upside down on the sheet: their
// area is turned half-way round for marking, and their marks are kept in
// the turned area.
bool AreaGiradaParaMarcar(TMao mao, TTiposDeTeste tipo);

// The vector bridge over the sheet view: the marking's elements in
// millimetres become the view's objects in image pixels and back, and the
// view's events reach the bridge's listeners.
class TVetorizador : public TVetorizadorAbstract
{
public:
    // The view is not owned and must outlive the bridge.
    explicit TVetorizador(TVisualizadorFolha &view);
    ~TVetorizador() override;

    TVisualizadorFolha &GetView() const { return FView; }

    TComandoDesenho GetComando() const override;
    void SetComando(TComandoDesenho comando) override;
    void Desenhar(TElementoGrafico &elemento) override;
    void Apagar(int32_t idObjeto) override;
    void ApagarTodosObjetos() override;
    void LimparSelecaoDeObjetos() override;
    int ObjectsCount() const override;
    int32_t GetObjFromIndex(int index) const override;
    std::unique_ptr<TElementoGrafico> CriaElemento(int32_t idObjeto) override;
    int QtdObjetosSelecionados() const override;
    int32_t IDObjetoSelecionado(int index) const override;
    int GetDpiX() const override;
    int GetDpiY() const override;
    void SetSelecaoDeArea(bool ativa) override;
    bool GetSelecaoDeArea() const override;
    bool PossuiAreaSelecionada() const override;
    QRect AreaSelecionada() const override;
    void LimparAreaSelecionada() override;

    // Shows the sheet's sub-tests already confirmed faintly on the whole
    // sheet in the view: each one's marks at their places on the sheet (the
    // marks are millimetres in its area, maybe turned), its area and its
    // name. The test being marked, if given, is left out. Needs the view's
    // resolution.
    void MostrarTestesConfirmados(const TTestes &testes, const TTeste *exceto = nullptr);

private:
    void AplicarModo();

    TVisualizadorFolha &FView;
    TComandoDesenho FComando = TComandoDesenho::cdNenhum;
    bool FSelecaoDeArea = false;
    // Receiver of the view's signals: they stop when the bridge goes.
    QObject FReceptor;
};
