/*
 * Implements an owning list of TMyObject members kept in FItems. Stored members removed from it
 * wait in FDeleted until the persistence layer is done with them. Index access is checked and
 * throws EListError. Changes to membership or content call DoDirty, but reordering and Extract do
 * not.
 */
#include "MyList.h"

#include "Exceptions.h"

#include <utility>

TMyList::~TMyList() = default;

void TMyList::CheckIndex(int index) const
{
    if (index < 0 || index >= GetCount())
        throw EListError(QStringLiteral("Índice da lista fora dos limites (%1)").arg(index));
}

TMyObject *TMyList::GetItems(int index) const
{
    CheckIndex(index);
    return FItems[static_cast<std::size_t>(index)].get();
}

TMyObject *TMyList::GetFirst() const
{
    return GetItems(0);
}

TMyObject *TMyList::GetLast() const
{
    // On an empty list this asks for index -1, so CheckIndex throws.
    return GetItems(GetCount() - 1);
}

void TMyList::SetItems(int index, std::unique_ptr<TMyObject> item)
{
    CheckIndex(index);
    // The replaced member is destroyed outright and never moved to FDeleted.
    FItems[static_cast<std::size_t>(index)] = std::move(item);
    DoDirty();
}

void TMyList::Empty()
{
    FItems.clear();
    FDeleted.clear();
    DoDirty();
}

int TMyList::Add(std::unique_ptr<TMyObject> item)
{
    FItems.push_back(std::move(item));
    DoDirty();
    // The appended member is always the last one.
    return GetCount() - 1;
}

std::unique_ptr<TMyObject> TMyList::Extract(int index)
{
    CheckIndex(index);
    auto it = FItems.begin() + index;
    std::unique_ptr<TMyObject> item = std::move(*it);
    FItems.erase(it);
    return item;
}

void TMyList::Delete(int index)
{
    std::unique_ptr<TMyObject> item = Extract(index);
    // A member that was never stored has no row to delete, so reset destroys it; any other member
    // moves into FDeleted and reset then has nothing left to destroy.
    if (!item->GetIsNew())
        FDeleted.push_back(std::move(item));
    item.reset();
    DoDirty();
}

void TMyList::Clear()
{
    // Runs backwards so each Delete leaves the indexes still to be visited unchanged.
    for (int i = GetCount() - 1; i >= 0; --i)
        Delete(i);
}

int TMyList::Remove(TMyObject *item)
{
    const int index = IndexOf(item);
    if (index >= 0)
        Delete(index);
    return index;
}

void TMyList::DeletedDelete(int index)
{
    if (index < 0 || index >= GetDeletedCount())
        throw EListError(QStringLiteral("Índice da lista fora dos limites (%1)").arg(index));
    FDeleted.erase(FDeleted.begin() + index);
}

bool TMyList::Equals(const TMyList *other) const
{
    if (other == this)
        return true;
    if (other == nullptr || other->GetCount() != GetCount())
        return false;
    for (int i = 0; i < GetCount(); ++i) {
        // Compares position by position, so the same members in another order are unequal.
        if (!GetItems(i)->Equals(other->GetItems(i)))
            return false;
    }
    return true;
}

void TMyList::Exchange(int i, int j)
{
    CheckIndex(i);
    CheckIndex(j);
    std::swap(FItems[static_cast<std::size_t>(i)], FItems[static_cast<std::size_t>(j)]);
}

void TMyList::Move(int from, int to)
{
    if (from == to)
        return;
    // to is checked while the member is still in the list. After Extract the list is one shorter,
    // so inserting at to stays in range. With three members, Move(0, 2) extracts the first and
    // appends it at the end.
    CheckIndex(to);
    std::unique_ptr<TMyObject> item = Extract(from);
    FItems.insert(FItems.begin() + to, std::move(item));
}

TMyObject *TMyList::FindByID(int32_t id) const
{
    for (const auto &item : FItems) {
        // Returns the first member with the ID; any duplicates after it are never found.
        if (item->GetID() == id)
            return item.get();
    }
    return nullptr;
}

void TMyList::ClearDeletedList()
{
    FDeleted.clear();
}

TMyObject *TMyList::GetDeletedItems(int index) const
{
    if (index < 0 || index >= GetDeletedCount())
        throw EListError(QStringLiteral("Índice da lista fora dos limites (%1)").arg(index));
    return FDeleted[static_cast<std::size_t>(index)].get();
}

void TMyList::SetCapacity(int n)
{
    // A request of zero or less is ignored.
    if (n > 0)
        FItems.reserve(static_cast<std::size_t>(n));
}

int TMyList::IndexOf(const TMyObject *item) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].get() == item)
            return static_cast<int>(i);
    }
    return -1;
}

bool TMyList::ValidateMessages(QStringList &messages)
{
    for (const auto &item : FItems)
        item->ValidateMessages(messages);
    // True only when the list holds no messages at all, so messages already present before the
    // call also make it false.
    return messages.isEmpty();
}

QString TMyList::ToString(int level) const
{
    if (FItems.empty())
        return QStringLiteral("{}");
    QString s = QStringLiteral("{\r\n");
    // Each member is rendered one level deeper. Two members give "{", a line break, the first,
    // ",", a line break, the second, a line break, then the indented "}".
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        s += FItems[i]->ToString(level + 1);
        if (i + 1 < FItems.size())
            s += QLatin1Char(',');
        s += QStringLiteral("\r\n");
    }
    s += Indentacao(level) + QLatin1Char('}');
    return s;
}
