#pragma once

#include "ListaTipada.h"
#include "core/AbstractObject.h"

#include <QString>

// A folder of the group tree where assessments are filed.
class TGrupo : public TMyObject
{
public:
    static constexpr int TAMANHO_NOME_GRUPO = 100;

    TGrupo() = default;

    const QString &GetNomeGrupo() const { return FNomeGrupo; }
    // -1 until a parent is given.
    int32_t GetGrupoPai() const { return FGrupoPai; }

    void SetNomeGrupo(const QString &value);
    void SetGrupoPai(int32_t value);

    bool Equals(const TMyObject *other) const override;
    bool ValidateMessages(QStringList &messages) override;

private:
    QString FNomeGrupo;
    int32_t FGrupoPai = -1;
};

class TGrupos : public TListaTipada<TGrupo>
{
};
