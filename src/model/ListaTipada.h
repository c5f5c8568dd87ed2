#pragma once

#include "core/Exceptions.h"
#include "core/MyList.h"

#include <memory>

// An owning list whose members are all of one model class: it refuses any
// other object and hands its members out typed.
template<typename T>
class TListaTipada : public TMyList
{
public:
    int Add(std::unique_ptr<TMyObject> item) override
    {
        VerificaTipo(item.get());
        return TMyList::Add(std::move(item));
    }

    void SetItems(int index, std::unique_ptr<TMyObject> item) override
    {
        VerificaTipo(item.get());
        TMyList::SetItems(index, std::move(item));
    }

    T *GetItems(int index) const override { return static_cast<T *>(TMyList::GetItems(index)); }
    T *GetFirst() const override { return static_cast<T *>(TMyList::GetFirst()); }
    T *GetLast() const override { return static_cast<T *>(TMyList::GetLast()); }
    T *FindByID(int32_t id) const override { return static_cast<T *>(TMyList::FindByID(id)); }

protected:
    static void VerificaTipo(const TMyObject *item)
    {
        DORV_ASSERT(dynamic_cast<const T *>(item) != nullptr,
                    QStringLiteral("Objeto de tipo inválido para esta lista."));
    }
};
