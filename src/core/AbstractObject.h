#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class TAbstractObject;

using TNotifyEvent = std::function<void(TAbstractObject *sender)>;

// Base of every model object and list: owner, modified flag, notifications,
// validation and text-dump hooks.
class TAbstractObject
{
public:
    TAbstractObject() = default;
    virtual ~TAbstractObject() = default;

    TAbstractObject(const TAbstractObject &) = delete;
    TAbstractObject &operator=(const TAbstractObject &) = delete;

    // Sets Dirty, then tells the container through OnChange.
    virtual void DoChange();
    // Sets Dirty only.
    virtual void DoDirty();
    virtual TAbstractObject *GetOwner() const { return FOwner; }
    virtual void SetOwner(TAbstractObject *owner) { FOwner = owner; }
    // Called by the persistence layer after it wrote the object's row.
    virtual void DoInsert();
    virtual void DoUpdate();
    virtual void DoDelete();
    // Appends "Field=message" lines; true when the list is empty afterwards.
    virtual bool ValidateMessages(QStringList &messages);
    virtual QString ToString(int level = 0) const;

    // The modified flag; cleared by the persistence layer after a write or a load.
    bool Dirty = false;

    TNotifyEvent OnChange;
    TNotifyEvent OnInsert;
    TNotifyEvent OnUpdate;
    TNotifyEvent OnDelete;

protected:
    TAbstractObject *FOwner = nullptr;
};

// Adds the row identifier; -1 while the object has never been stored.
class TMyObject : public TAbstractObject
{
public:
    TMyObject() = default;

    int32_t GetID() const { return FID; }
    void SetID(int32_t value);
    bool GetIsNew() const { return FID == -1; }

    // Same object, or same ID. Subclasses add their fields after this test.
    virtual bool Equals(const TMyObject *other) const;
    // Removes the object from its owner list (destroying it when new).
    virtual void Delete();
    // Raises EAppBusinessException with the first validation message.
    virtual void Validate();

protected:
    int32_t FID = -1;
};

// Two blanks per level, as every text dump indents.
QString Indentacao(int level);
