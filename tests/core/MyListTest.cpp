/*
 * Tests TMyObject, TMyList and the base TAbstractObject through TItem, a member whose destructor
 * bumps a caller's counter and whose ValidateMessages returns a fixed set of lines. addItem makes
 * the list the item's owner before adding it, which is what lets Delete on an item reach its list.
 * The tests cover how IDs mark objects dirty, what Delete requires of an owner, and how Remove,
 * Clear and Empty treat new and stored members. New members are destroyed at once, while stored
 * ones wait in the deleted list until ClearDeletedList or Empty. Index errors, reordering,
 * equality and message collection are checked last.
 */
#include "TestSupport.h"

#include "core/Exceptions.h"
#include "core/MyList.h"

#include <gtest/gtest.h>

namespace {

// A member whose destruction the test can observe and whose validation
// reports a fixed set of lines.
class TItem : public TMyObject
{
public:
    // Problems default to none, so a plain TItem validates without messages.
    explicit TItem(int32_t id, int *destroyed = nullptr, QStringList problems = {})
        : FDestroyed(destroyed)
        , FProblems(std::move(problems))
    {
        // Assigns FID directly, bypassing SetID and the dirty marking it does on a change.
        FID = id;
    }
    ~TItem() override
    {
        // The counter is optional, so tests that don't watch destruction pass null.
        if (FDestroyed)
            ++*FDestroyed;
    }
    bool ValidateMessages(QStringList &messages) override
    {
        // Appends to whatever the caller already collected, and the result checks the whole list,
        // so lines present before the call also make it false.
        messages << FProblems;
        return messages.isEmpty();
    }

private:
    // Not owned: the counter must outlive the item, since the destructor writes through it.
    int *FDestroyed;
    QStringList FProblems;
};

// The owner is set before Add so that a later Delete on the item finds a TMyList owner. The raw
// pointer stays valid only while the list or its deleted list keeps the item.
TItem *addItem(TMyList &list, int32_t id, int *destroyed = nullptr)
{
    auto item = std::make_unique<TItem>(id, destroyed);
    TItem *raw = item.get();
    raw->SetOwner(&list);
    list.Add(std::move(item));
    return raw;
}

} // namespace

// -1 is the ID of a new object. Setting it to -1 again leaves Dirty false, while moving it to 5
// marks it dirty and makes GetIsNew false.
TEST(TMyObject, SetIdMarksDirtyOnlyOnChange)
{
    TItem item(-1);
    item.SetID(-1);
    EXPECT_FALSE(item.Dirty);
    item.SetID(5);
    EXPECT_TRUE(item.Dirty);
    EXPECT_FALSE(item.GetIsNew());
}

TEST(TMyObject, EqualsByIdentityOrId)
{
    TItem a(-1), b(-1), c(3);
    EXPECT_TRUE(a.Equals(&a));
    EXPECT_TRUE(a.Equals(&b)); // two new objects
    EXPECT_FALSE(a.Equals(&c));
    EXPECT_FALSE(a.Equals(nullptr));
}

// Delete must raise EAssertionFailed both with no owner and with an owner that is not a TMyList.
// Each message ends with a source location in parentheses.
TEST(TMyObject, DeleteNeedsAnOwnerList)
{
    TItem free(-1);
    try {
        free.Delete();
        FAIL() << "no assertion";
    } catch (const EAssertionFailed &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Não é possível excluir o objeto, pois o owner não está definido. (")));
        EXPECT_TRUE(e.Message().contains(QStringLiteral("AbstractObject.cpp:"))) << e.Message().toStdString();
    }
    TItem owner(-1);
    free.SetOwner(&owner);
    try {
        free.Delete();
        FAIL() << "no assertion";
    } catch (const EAssertionFailed &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Não é possível excluir o objeto, pois o owner não é do tipo TMyList. (")));
    }
}

// Lines have a Field=Text form, and Validate raises the text after '=' of the first line only, so
// "Nome=A" gives "A".
TEST(TMyObject, ValidateRaisesFirstMessage)
{
    TItem item(-1, nullptr, {QStringLiteral("Nome=A"), QStringLiteral("CRP=B")});
    try {
        item.Validate();
        FAIL() << "nothing raised";
    } catch (const EAppBusinessException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("A"));
    }
    TItem ok(-1);
    EXPECT_NO_THROW(ok.Validate());
}

// Removing the new member (ID -1) destroys it and records nothing. Deleting the stored one (ID 10)
// keeps it alive in the deleted list, and only ClearDeletedList destroys it, bringing the count to
// 2.
TEST(TMyList, RemoveTracksStoredMembersOnly)
{
    int destroyed = 0;
    TMyList list;
    TItem *fresh = addItem(list, -1, &destroyed);
    TItem *stored = addItem(list, 10, &destroyed);
    // Cleared so that the check below shows Remove itself marks the list dirty.
    list.Dirty = false;

    EXPECT_EQ(list.Remove(fresh), 0);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(list.GetDeletedCount(), 0);
    EXPECT_TRUE(list.Dirty);

    stored->Delete(); // through the owner
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(list.GetCount(), 0);
    ASSERT_EQ(list.GetDeletedCount(), 1);
    EXPECT_EQ(list.GetDeletedItems(0), stored);

    list.ClearDeletedList();
    EXPECT_EQ(destroyed, 2);
}

// Clear moves stored member 1 to the deleted list and destroys the new one (count 1). Empty then
// destroys both live members and the deleted one (count 4).
TEST(TMyList, ClearKeepsStoredEmptyForgetsAll)
{
    int destroyed = 0;
    TMyList list;
    addItem(list, 1, &destroyed);
    addItem(list, -1, &destroyed);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetDeletedCount(), 1);
    EXPECT_EQ(destroyed, 1);

    addItem(list, 2, &destroyed);
    addItem(list, -1, &destroyed);
    list.Empty();
    EXPECT_EQ(list.GetDeletedCount(), 0);
    EXPECT_EQ(destroyed, 4);
}

// Any index outside 0..Count-1 throws EListError, as do GetFirst and GetLast on an empty list.
TEST(TMyList, IndexErrorsAndReordering)
{
    TMyList list;
    EXPECT_THROW(list.GetFirst(), EListError);
    EXPECT_THROW(list.GetLast(), EListError);
    TItem *a = addItem(list, 1);
    TItem *b = addItem(list, 2);
    TItem *c = addItem(list, 3);
    EXPECT_THROW(list.GetItems(3), EListError);
    EXPECT_THROW(list.GetItems(-1), EListError);
    list.Dirty = false;
    // Exchange(0,2) turns a,b,c into c,b,a. Move(0,2) then lifts c out and reinserts it at 2,
    // giving b,a,c. Neither step marks the list dirty.
    list.Exchange(0, 2);
    EXPECT_EQ(list.GetFirst(), c);
    EXPECT_EQ(list.GetLast(), a);
    list.Move(0, 2);
    EXPECT_EQ(list.GetItems(0), b);
    EXPECT_EQ(list.GetItems(1), a);
    EXPECT_EQ(list.GetItems(2), c);
    EXPECT_FALSE(list.Dirty);
    EXPECT_EQ(list.FindByID(3), c);
    EXPECT_EQ(list.FindByID(9), nullptr);
    EXPECT_EQ(list.IndexOf(a), 1);
}

// Two empty lists are equal and null never is. Members compare by position, so the same IDs in
// swapped order differ.
TEST(TMyList, EqualsComparesMembersInOrder)
{
    TMyList x, y;
    EXPECT_TRUE(x.Equals(&y));
    EXPECT_FALSE(x.Equals(nullptr));
    addItem(x, 1);
    addItem(x, 2);
    addItem(y, 1);
    EXPECT_FALSE(x.Equals(&y));
    addItem(y, 2);
    EXPECT_TRUE(x.Equals(&y));
    y.Exchange(0, 1);
    EXPECT_FALSE(x.Equals(&y));
}

// The items have no owner here, and collection needs none. Every member's full Field=Text lines
// are appended in list order.
TEST(TMyList, ValidateMessagesCollectsEveryMemberInOrder)
{
    TMyList list;
    auto first = std::make_unique<TItem>(-1, nullptr, QStringList{QStringLiteral("A=1"), QStringLiteral("B=2")});
    auto second = std::make_unique<TItem>(-1, nullptr, QStringList{QStringLiteral("C=3"), QStringLiteral("D=4")});
    list.Add(std::move(first));
    list.Add(std::move(second));
    QStringList messages;
    EXPECT_FALSE(list.ValidateMessages(messages));
    EXPECT_EQ(messages, (QStringList{"A=1", "B=2", "C=3", "D=4"}));

    TMyList clean;
    QStringList none;
    EXPECT_TRUE(clean.ValidateMessages(none));
    QStringList already{QStringLiteral("*=x")};
    EXPECT_FALSE(clean.ValidateMessages(already)); // earlier lines count too
}

// An empty list prints only braces at any indent level.
TEST(TMyList, ToStringOfEmptyListAtAnyLevel)
{
    TMyList list;
    for (int level : {0, 1, 5})
        EXPECT_EQ(list.ToString(level), QStringLiteral("{}"));
}

// Calling the base implementation directly shows its default: one line keyed '*' and a false
// result.
TEST(TAbstractObject, BaseValidationIsNotImplemented)
{
    TItem dummy(-1);
    QStringList messages;
    EXPECT_FALSE(dummy.TAbstractObject::ValidateMessages(messages));
    EXPECT_EQ(messages, QStringList{QStringLiteral("*=Validação não implementada")});
}
