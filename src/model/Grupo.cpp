/*
 * Setters and validation of a group folder: the name and the parent change through the shared
 * assignment helpers, and a blank name fails validation.
 */
#include "Grupo.h"

#include "Atribuicoes.h"

void TGrupo::SetNomeGrupo(const QString &value)
{
    AtribuiTexto(*this, FNomeGrupo, value, TAMANHO_NOME_GRUPO);
}

void TGrupo::SetGrupoPai(int32_t value)
{
    AtribuiSeDiferente(*this, FGrupoPai, value);
}

bool TGrupo::Equals(const TMyObject *other) const
{
    if (!TMyObject::Equals(other))
        return false;
    const auto *o = dynamic_cast<const TGrupo *>(other);
    return o != nullptr && o->FNomeGrupo == FNomeGrupo && o->FGrupoPai == FGrupoPai;
}

bool TGrupo::ValidateMessages(QStringList &messages)
{
    if (FNomeGrupo.trimmed().isEmpty())
        messages << QStringLiteral("NomeGrupo=O nome do grupo é obrigatório.");
    // This is also false when the caller passed a list that already held messages.
    return messages.isEmpty();
}
