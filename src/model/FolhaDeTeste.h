#pragma once

#include "core/AbstractObject.h"
#include "core/MyList.h"

class TAvaliacao;

// One captured test sheet.
class TFolhaDeTeste : public TMyObject
{
};

// The sheets of one assessment, owned by it.
class TFolhasDeTeste : public TMyList
{
public:
    explicit TFolhasDeTeste(TAvaliacao *avaliacao);
};
