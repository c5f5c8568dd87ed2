/*
 * Shared code of the bridge to the sheet view: conversions between image pixels and millimetres at
 * the image's resolution, checks for implementations that raise the messages the user sees, and
 * emitters that forward view events to the optional callbacks in Eventos. UltimoElementoDesenhado
 * reads back the object inserted last through CriaElemento.
 */
#include "VetorizadorAbstract.h"

#include "AnalysisExceptions.h"

#include "core/Exceptions.h"
#include "core/General.h"
#include "geometry/ElementoGrafico.h"
#include "geometry/PoliLinha.h"
#include "geometry/Ponto.h"
#include "geometry/Quadrado.h"
#include "geometry/Reta.h"

namespace {
constexpr double MilimetrosPorPolegada = 25.4;
}

int TVetorizadorAbstract::GetDPI() const
{
    // Only the horizontal resolution is reported; the conversions below each use their own axis.
    return GetDpiX();
}

std::unique_ptr<TElementoGrafico> TVetorizadorAbstract::UltimoElementoDesenhado()
{
    // Any exception from CriaElemento passes through unchanged, which ConcluirZigZag uses to undo
    // a failed polyline.
    return CriaElemento(HandleUltimoObjeto);
}

int TVetorizadorAbstract::ResolucaoValida(int dpi)
{
    // A resolution of zero or below fails the assertion before any division takes place.
    DORV_ASSERT(dpi > 0, QStringLiteral("Resolução da imagem inválida: %1 dpi").arg(dpi));
    return dpi;
}

double TVetorizadorAbstract::DpiX_to_mm(int pixels) const
{
    // 300 pixels at 300 dpi give 300 × 25.4 / 300 = 25.4 mm.
    return pixels * MilimetrosPorPolegada / ResolucaoValida(GetDpiX());
}

double TVetorizadorAbstract::DpiY_to_mm(int pixels) const
{
    return pixels * MilimetrosPorPolegada / ResolucaoValida(GetDpiY());
}

int TVetorizadorAbstract::mm_to_DpiX(double mm) const
{
    // 100 mm at 300 dpi give 300 × 100 / 25.4 = 1181.1, rounded by MyRound to 1181 pixels.
    return static_cast<int>(MyRound(ResolucaoValida(GetDpiX()) * mm / MilimetrosPorPolegada));
}

int TVetorizadorAbstract::mm_to_DpiY(double mm) const
{
    return static_cast<int>(MyRound(ResolucaoValida(GetDpiY()) * mm / MilimetrosPorPolegada));
}

void TVetorizadorAbstract::VerificarComando(TComandoDesenho comando)
{
    // The range check depends on the fixed ordinals, cdReta first and cdNenhum last; an enumerator
    // placed after cdNenhum would be rejected.
    const int valor = static_cast<int>(comando);
    DORV_ASSERT(valor >= static_cast<int>(TComandoDesenho::cdReta) && valor <= static_cast<int>(TComandoDesenho::cdNenhum),
                QStringLiteral("Valor não suportado no método TVetorizador.SetComando"));
}

void TVetorizadorAbstract::VerificarElementoDesenhavel(const TElementoGrafico &elemento)
{
    // Each dynamic_cast also accepts subclasses, so an element derived from any of the four kinds
    // passes.
    if (dynamic_cast<const TReta *>(&elemento) == nullptr && dynamic_cast<const TPonto *>(&elemento) == nullptr
        && dynamic_cast<const TPoliLinha *>(&elemento) == nullptr && dynamic_cast<const TQuadrado *>(&elemento) == nullptr)
        throw EElementoGraficoNaoPermitido(
            QStringLiteral("Elemento gráfico não permitido somente são permitidos retas, pontos , polilinhas e quadrados."));
}

void TVetorizadorAbstract::RecusarObjetoLido()
{
    // This always throws; being noreturn, it needs no return value at the call site.
    throw EElementoGraficoNaoPermitido(QStringLiteral("Elemento gráfico não permitido somente são permitidos retas e polilinhas."));
}

void TVetorizadorAbstract::EmitirNovoObjeto(int32_t idObjeto)
{
    // Each emitter tests the std::function first, because calling an empty one would throw
    // std::bad_function_call.
    if (Eventos.OnNovoObjeto)
        Eventos.OnNovoObjeto(idObjeto);
}

void TVetorizadorAbstract::EmitirMouseUp(Qt::MouseButton botao, int x, int y)
{
    if (Eventos.OnMouseUp)
        Eventos.OnMouseUp(botao, x, y);
}

void TVetorizadorAbstract::EmitirDblClick()
{
    if (Eventos.OnDblClick)
        Eventos.OnDblClick();
}

void TVetorizadorAbstract::EmitirObjetoMovidoRedimensionado(int32_t idObjeto)
{
    if (Eventos.OnObjetoMovidoRedimensionado)
        Eventos.OnObjetoMovidoRedimensionado(idObjeto);
}

void TVetorizadorAbstract::EmitirObjetoSelecionado(int32_t idObjeto)
{
    if (Eventos.OnObjetoSelecionado)
        Eventos.OnObjetoSelecionado(idObjeto);
}

void TVetorizadorAbstract::EmitirSelecaoDeObjetosAlterada()
{
    if (Eventos.OnSelecaoDeObjetosAlterada)
        Eventos.OnSelecaoDeObjetosAlterada();
}

void TVetorizadorAbstract::EmitirAreaSelecionadaAlterada()
{
    if (Eventos.OnAreaSelecionadaAlterada)
        Eventos.OnAreaSelecionadaAlterada();
}

void TVetorizadorAbstract::EmitirTextoDeStatus(const QString &texto)
{
    // An empty text is forwarded as it is, meaning there is nothing to tell.
    if (Eventos.OnTextoDeStatus)
        Eventos.OnTextoDeStatus(texto);
}
