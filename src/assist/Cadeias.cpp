#include "assist/Detectores.h"

namespace assist {

TProposta SugerirCadeias(const TArea &, const TPedido &)
{
    TProposta p;
    p.NaoEncontrada = "ainda não implementado";
    return p;
}

} // namespace assist
