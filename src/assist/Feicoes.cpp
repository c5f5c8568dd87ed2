#include "assist/Detectores.h"

namespace assist {

TFeicoes ExtrairFeicoes(const TImagemCinza &, double, double)
{
    return {};
}

} // namespace assist
