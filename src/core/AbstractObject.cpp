/*
 * Default behaviour of the model base classes: set the modified flag, fire the optional
 * notification callbacks, and turn validation messages into a business exception.
 */
#include "AbstractObject.h"

#include "Exceptions.h"
#include "MyList.h"

void TAbstractObject::DoChange()
{
    Dirty = true;
    if (OnChange)
        OnChange(this);
}

void TAbstractObject::DoDirty()
{
    Dirty = true;
}

void TAbstractObject::DoInsert()
{
    if (OnInsert)
        OnInsert(this);
}

void TAbstractObject::DoUpdate()
{
    if (OnUpdate)
        OnUpdate(this);
}

void TAbstractObject::DoDelete()
{
    if (OnDelete)
        OnDelete(this);
}

bool TAbstractObject::ValidateMessages(QStringList &messages)
{
    // With no override, every object fails validation, and Validate raises the text after the
    // "*=".
    messages << QStringLiteral("*=Validação não implementada");
    return false;
}

QString TAbstractObject::ToString(int) const
{
    return {};
}

void TMyObject::SetID(int32_t value)
{
    // Setting the same ID again leaves Dirty untouched.
    if (value != FID) {
        FID = value;
        DoDirty();
    }
}

bool TMyObject::Equals(const TMyObject *other) const
{
    // Two distinct instances with one ID count as equal.
    return other == this || (other != nullptr && other->FID == FID);
}

void TMyObject::Delete()
{
    DORV_ASSERT(GetOwner() != nullptr, QStringLiteral("Não é possível excluir o objeto, pois o owner não está definido."));
    auto *list = dynamic_cast<TMyList *>(GetOwner());
    DORV_ASSERT(list != nullptr, QStringLiteral("Não é possível excluir o objeto, pois o owner não é do tipo TMyList."));
    list->Remove(this); // may destroy this object: nothing may follow
}

void TMyObject::Validate()
{
    QStringList messages;
    ValidateMessages(messages);
    if (!messages.isEmpty()) {
        const QString &first = messages.first();
        // Only the first message is raised, and its "Field=" prefix is dropped at the first '=',
        // so "Nome=Obrigatório" raises "Obrigatório".
        const int eq = first.indexOf(QLatin1Char('='));
        throw EAppBusinessException(eq >= 0 ? first.mid(eq + 1) : first);
    }
}

QString Indentacao(int level)
{
    // A negative level gives no indentation; level 3 gives six blanks.
    return QString(qMax(0, level) * 2, QLatin1Char(' '));
}
