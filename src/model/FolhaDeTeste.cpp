#include "FolhaDeTeste.h"

#include "Avaliacao.h"

TFolhasDeTeste::TFolhasDeTeste(TAvaliacao *avaliacao)
{
    SetOwner(avaliacao);
}
