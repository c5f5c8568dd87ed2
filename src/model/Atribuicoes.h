#pragma once

#include "core/AbstractObject.h"

#include <QString>

// The rule of every text setter of the model: a text that differs from the
// stored one is stored trimmed and cut to the field's length, and the object
// becomes dirty. maxLength < 0 means no limit.
inline void AtribuiTexto(TAbstractObject &objeto, QString &campo, const QString &valor, int maxLength = -1)
{
    if (valor == campo)
        return;
    campo = valor.trimmed();
    if (maxLength >= 0 && campo.length() > maxLength)
        campo.truncate(maxLength);
    objeto.DoDirty();
}

// The compared setters: store and mark dirty only on a real change.
template<typename V>
void AtribuiSeDiferente(TAbstractObject &objeto, V &campo, const V &valor)
{
    if (valor == campo)
        return;
    campo = valor;
    objeto.DoDirty();
}
