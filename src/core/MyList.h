#pragma once

#include "AbstractObject.h"

#include <memory>
#include <vector>

// Owning ordered list. Removing a stored member keeps it in the deleted list
// until the persistence layer has deleted its row.
class TMyList : public TAbstractObject
{
public:
    TMyList() = default;
    ~TMyList() override;

    bool ValidateMessages(QStringList &messages) override;
    QString ToString(int level = 0) const override;

    virtual int GetCount() const { return static_cast<int>(FItems.size()); }
    virtual TMyObject *GetItems(int index) const;
    virtual TMyObject *GetFirst() const;
    virtual TMyObject *GetLast() const;
    // Replaces (and destroys) the member at the index.
    virtual void SetItems(int index, std::unique_ptr<TMyObject> item);
    // Destroys members and deleted entries; nothing is remembered for deletion.
    virtual void Empty();
    // Appends; does not set the item's owner. Returns the new index.
    virtual int Add(std::unique_ptr<TMyObject> item);
    virtual void Delete(int index);
    virtual void Clear();
    // Returns the index the item had, or -1 when it is not a member.
    virtual int Remove(TMyObject *item);
    virtual void DeletedDelete(int index);
    virtual bool Equals(const TMyList *other) const;
    virtual void Exchange(int i, int j);
    virtual void Move(int from, int to);
    virtual TMyObject *FindByID(int32_t id) const;

    void ClearDeletedList();
    int GetDeletedCount() const { return static_cast<int>(FDeleted.size()); }
    TMyObject *GetDeletedItems(int index) const;
    void SetCapacity(int n);
    int IndexOf(const TMyObject *item) const;

protected:
    void CheckIndex(int index) const;
    // Takes the member out without destroying it.
    std::unique_ptr<TMyObject> Extract(int index);

    std::vector<std::unique_ptr<TMyObject>> FItems;
    std::vector<std::unique_ptr<TMyObject>> FDeleted;
};
