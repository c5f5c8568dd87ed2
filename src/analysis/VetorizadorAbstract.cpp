#include "VetorizadorAbstract.h"

#include "core/Exceptions.h"
#include "core/General.h"
#include "geometry/ElementoGrafico.h"

namespace {
constexpr double MilimetrosPorPolegada = 25.4;
}

int TVetorizadorAbstract::GetDPI() const
{
    return GetDpiX();
}

std::unique_ptr<TElementoGrafico> TVetorizadorAbstract::UltimoElementoDesenhado()
{
    return CriaElemento(HandleUltimoObjeto);
}

int TVetorizadorAbstract::ResolucaoValida(int dpi)
{
    DORV_ASSERT(dpi > 0, QStringLiteral("Resolução da imagem inválida: %1 dpi").arg(dpi));
    return dpi;
}

double TVetorizadorAbstract::DpiX_to_mm(int pixels) const
{
    return pixels * MilimetrosPorPolegada / ResolucaoValida(GetDpiX());
}

double TVetorizadorAbstract::DpiY_to_mm(int pixels) const
{
    return pixels * MilimetrosPorPolegada / ResolucaoValida(GetDpiY());
}

int TVetorizadorAbstract::mm_to_DpiX(double mm) const
{
    return static_cast<int>(MyRound(ResolucaoValida(GetDpiX()) * mm / MilimetrosPorPolegada));
}

int TVetorizadorAbstract::mm_to_DpiY(double mm) const
{
    return static_cast<int>(MyRound(ResolucaoValida(GetDpiY()) * mm / MilimetrosPorPolegada));
}

void TVetorizadorAbstract::EmitirNovoObjeto(int32_t idObjeto)
{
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
    if (Eventos.OnTextoDeStatus)
        Eventos.OnTextoDeStatus(texto);
}
