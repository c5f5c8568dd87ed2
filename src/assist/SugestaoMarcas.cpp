/*
 * Checks a request and hands it to the finder for its sub-test kind; the area is built once from
 * the request and passed, with the request, to that finder.
 */
#include "assist/SugestaoMarcas.h"

#include "assist/Detectores.h"

#include <stdexcept>

namespace assist {

TProposta SugerirMarcas(const TPedido &pedido)
{
    const TImagemCinza &img = pedido.Imagem;
    // The row stride must cover at least the width, so every row's pixels lie within it.
    if (!img.Pixels || img.Largura <= 0 || img.Altura <= 0 || img.BytesPorLinha < img.Largura)
        throw std::invalid_argument("SugerirMarcas: imagem vazia");
    // The negated form also rejects a NaN resolution, not only zero or negative.
    if (!(pedido.DpiX > 0) || !(pedido.DpiY > 0))
        throw std::invalid_argument("SugerirMarcas: resolução desconhecida");
    const TArea area = TArea::De(pedido);
    switch (pedido.Tipo) {
    case TTipo::Lineogramas:
        return SugerirLineogramas(area, pedido);
    case TTipo::Us:
        return SugerirUs(area, pedido);
    case TTipo::Circulos:
        return SugerirCirculos(area, pedido);
    case TTipo::Paralelas:
        return SugerirParalelas(area, pedido);
    case TTipo::ZigueZague:
        return SugerirZigueZague(area, pedido);
    case TTipo::Escadas:
        return SugerirEscadas(area, pedido);
    case TTipo::Cadeias:
        return SugerirCadeias(area, pedido);
    }
    // Reached only by a TTipo value outside the listed members; the empty proposal is not
    // Completa.
    return {};
}

} // namespace assist
