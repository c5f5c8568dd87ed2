/*
 * Tests TElementosGraficos and its typed forms, TListaDePontos and TListaDeRetas, which hold
 * points, segments and squares behind the TMyList interface. Ouvinte hooks a list's OnChange to
 * count notifications, and Adiciona hands an element to a list while keeping a raw pointer for
 * later checks. Add through either interface and SetItems both enforce an empty Owner and the
 * list's element type. Changes to members or their points reach the list's owner. Removal keeps
 * stored elements on the deleted list as TMyList does, and a derived list sees every way in and
 * out.
 */
#include "TestSupport.h"

#include "geometry/ElementosGraficos.h"
#include "geometry/PoliLinha.h"
#include "geometry/Quadrado.h"
#include "geometry/Reta.h"

#include <gtest/gtest.h>

namespace {

// Counts the notifications a list passes to whoever holds it.
struct Ouvinte
{
    // Reset by hand between phases so that each phase counts only its own notifications.
    int avisos = 0;
    TAbstractObject *ultimo = nullptr;
    void Ouvir(TAbstractObject &lista)
    {
        // Replaces any earlier handler. The lambda captures this, so the Ouvinte must outlive the
        // list's use of the handler.
        lista.OnChange = [this](TAbstractObject *sender) {
            ++avisos;
            ultimo = sender;
        };
    }
};

template <typename T>
T *Adiciona(TElementosGraficos &lista, std::unique_ptr<T> e)
{
    // Taken before the move, because after Add the unique_ptr is empty and the list owns the
    // element.
    T *raw = e.get();
    lista.Add(std::move(e));
    return raw;
}

// A member that is not a graphic element.
class TOutroObjeto : public TMyObject
{
};

} // namespace

// Add returns the new index, makes the list the owner, sets Ordem to the position and marks the
// list dirty. It also raises OnChange once per call with the list as sender.
TEST(TElementosGraficos, AddTakesOwnershipAndNotifies)
{
    TElementosGraficos lista;
    Ouvinte dono;
    dono.Ouvir(lista);

    auto reta = std::make_unique<TReta>(0, 0, 1, 1);
    TReta *r = reta.get();
    EXPECT_EQ(lista.Add(std::move(reta)), 0);
    EXPECT_EQ(lista.Add(std::make_unique<TPonto>(2, 2)), 1);
    EXPECT_EQ(r->GetOwner(), &lista);
    EXPECT_EQ(r->GetOrdem(), 0);
    EXPECT_EQ(lista.GetItems(1)->GetOrdem(), 1);
    EXPECT_EQ(dono.avisos, 2);
    EXPECT_EQ(dono.ultimo, &lista);
    EXPECT_TRUE(lista.Dirty);

    // Through the plain list interface the same rules apply.
    TMyList &base = lista;
    // Adding through a TMyList reference still sets the owner and notifies, so the base interface
    // does not bypass the graphic list's rules.
    base.Add(std::make_unique<TQuadrado>(0, 0, 1, 1));
    EXPECT_EQ(lista.GetItems(2)->GetOwner(), &lista);
    EXPECT_EQ(dono.avisos, 3);
}

TEST(TElementosGraficos, ElementWithAnOwnerIsRefused)
{
    TElementosGraficos primeira, segunda;
    TReta *r = Adiciona(primeira, std::make_unique<TReta>(0, 0, 1, 1));
    // Adding an element that the first list already owns raises an assertion and leaves the second
    // list empty, with the element kept where it was.
    EXPECT_EQ(MensagemDeAssercao([&] { segunda.Add(std::unique_ptr<TReta>(r)); }), QStringLiteral("A propriedade Owner não está nula"));
    EXPECT_EQ(segunda.GetCount(), 0);
    // still alive and in the first list
    EXPECT_EQ(primeira.GetItems(0), r);
    EXPECT_EQ(r->GetOwner(), &primeira);
    // The segment from (0,0) to (1,1) has length sqrt(2), which shows the element is still intact
    // after the refused add.
    EXPECT_EQ(r->Comprimento(), std::sqrt(2.0));

    // Any owner blocks Add, even a point rather than a list.
    TPonto solto;
    solto.SetOwner(&primeira);
    auto comDono = std::make_unique<TPonto>();
    comDono->SetOwner(&solto);
    TPonto *vazado = comDono.get();
    EXPECT_EQ(MensagemDeAssercao([&] { segunda.Add(std::move(comDono)); }), QStringLiteral("A propriedade Owner não está nula"));
    delete vazado; // the list left it to whoever owns it
}

// Moving a segment's end, a square's corner or a point gives exactly one notification each and
// marks the list dirty. Colour and name setters do not notify.
TEST(TElementosGraficos, ChangesOfMembersAndTheirPointsReachTheOwner)
{
    TElementosGraficos lista;
    TReta *r = Adiciona(lista, std::make_unique<TReta>(0, 0, 1, 1));
    TQuadrado *q = Adiciona(lista, std::make_unique<TQuadrado>(0, 0, 1, 1));
    TPonto *p = Adiciona(lista, std::make_unique<TPonto>(0, 0));
    // The list is cleared and the listener hooked only after the adds, so the counts below come
    // from member changes alone.
    lista.Dirty = false;
    Ouvinte dono;
    dono.Ouvir(lista);

    r->GetP2().SetX(5);
    EXPECT_EQ(dono.avisos, 1);
    EXPECT_TRUE(lista.Dirty);
    q->GetP1().SetY(-1);
    p->SetX(4);
    EXPECT_EQ(dono.avisos, 3);

    // Plain attribute setters only mark the element.
    r->SetCor(255);
    r->SetNome(QStringLiteral("x"));
    EXPECT_EQ(dono.avisos, 3);
}

// TRetaContada counts its own destruction, so the test can tell which removals destroy an element
// and which keep it.
TEST(TElementosGraficos, RemovalKeepsStoredElementsAndNotifies)
{
    TElementosGraficos lista;
    int destruidos = 0;
    struct TRetaContada : TReta
    {
        int *contador;
        explicit TRetaContada(int *c) : contador(c) {}
        ~TRetaContada() override { ++*contador; }
    };
    TReta *nova = Adiciona(lista, std::make_unique<TRetaContada>(&destruidos));
    TReta *guardada = Adiciona(lista, std::make_unique<TRetaContada>(&destruidos));
    // Giving an ID makes this a stored element; the unnumbered ones stay new.
    guardada->SetID(20);
    Adiciona(lista, std::make_unique<TRetaContada>(&destruidos))->SetID(21);
    Adiciona(lista, std::make_unique<TRetaContada>(&destruidos));
    Ouvinte dono;
    dono.Ouvir(lista);

    // The new segment is destroyed at once. The test asks for at least one notification, not an
    // exact count.
    EXPECT_EQ(lista.Remove(nova), 0);
    EXPECT_EQ(destruidos, 1);
    EXPECT_GE(dono.avisos, 1);

    dono.avisos = 0;
    // After the removal above, index 0 holds the stored segment, which goes to the deleted list
    // alive with exactly one notification.
    lista.Delete(0); // the stored ID 20
    EXPECT_EQ(dono.avisos, 1);
    EXPECT_EQ(destruidos, 1);
    ASSERT_EQ(lista.GetDeletedCount(), 1);
    EXPECT_EQ(lista.GetDeletedItems(0), guardada);

    dono.avisos = 0;
    lista.Clear(); // ID 21 to the deleted list, the new one destroyed
    EXPECT_GE(dono.avisos, 1);
    EXPECT_EQ(lista.GetCount(), 0);
    EXPECT_EQ(lista.GetDeletedCount(), 2);
    EXPECT_EQ(destruidos, 2);
}

// Deleting the stored middle point moves it to the deleted list and marks both remaining points
// dirty. It also renumbers Ordem, so the point that was at 2 moves to 1.
TEST(TListaDePontos, DeletingAPointMarksTheOthersDirty)
{
    TListaDePontos pontos;
    for (int i = 0; i < 3; ++i)
        Adiciona(pontos, std::make_unique<TPonto>(i, i))->SetID(100 + i);
    for (int i = 0; i < 3; ++i)
        pontos.GetItems(i)->Dirty = false;

    pontos.Delete(1);
    ASSERT_EQ(pontos.GetCount(), 2);
    EXPECT_EQ(pontos.GetItems(0)->GetID(), 100);
    EXPECT_EQ(pontos.GetItems(1)->GetID(), 102);
    EXPECT_TRUE(pontos.GetItems(0)->Dirty);
    EXPECT_TRUE(pontos.GetItems(1)->Dirty);
    EXPECT_EQ(pontos.GetItems(1)->GetOrdem(), 1); // was 2
    ASSERT_EQ(pontos.GetDeletedCount(), 1);
    EXPECT_EQ(pontos.GetDeletedItems(0)->GetID(), 101);

    // Removing through the point itself goes the same way.
    pontos.GetItems(0)->Dirty = false;
    pontos.GetItems(1)->Dirty = false;
    // Delete on the point goes through its owner list with the same effect: the remaining point is
    // dirty again and the deleted list grows to 2.
    pontos.GetItems(0)->Delete();
    ASSERT_EQ(pontos.GetCount(), 1);
    EXPECT_TRUE(pontos.GetItems(0)->Dirty);
    EXPECT_EQ(pontos.GetDeletedCount(), 2);
}

// -99 matches the first element whose IDObjeto was never set, and gives nullptr when every element
// has one. Other values match IDObjeto exactly.
TEST(TElementosGraficos, FindByIDObjeto)
{
    TElementosGraficos lista;
    EXPECT_EQ(lista.FindByIDObjeto(-99), nullptr);
    TReta *mostrada = Adiciona(lista, std::make_unique<TReta>());
    mostrada->SetIDObjeto(3);
    EXPECT_EQ(lista.FindByIDObjeto(-99), nullptr); // every element is shown
    TPonto *primeiraOculta = Adiciona(lista, std::make_unique<TPonto>());
    Adiciona(lista, std::make_unique<TPonto>());
    EXPECT_EQ(lista.FindByIDObjeto(-99), primeiraOculta);
    EXPECT_EQ(lista.FindByIDObjeto(3), mostrada);
    EXPECT_EQ(lista.FindByIDObjeto(4), nullptr);
}

// Each list type asserts on a member of the wrong kind, and a null element gets its own message.
// None of the refused adds leaves anything in a list.
TEST(TElementosGraficos, TypedListsHoldTheirKindOnly)
{
    TListaDePontos pontos;
    EXPECT_EQ(MensagemDeAssercao([&] { pontos.Add(std::make_unique<TReta>()); }),
              QStringLiteral("A lista aceita somente elementos do tipo TPonto."));
    TListaDeRetas retas;
    EXPECT_EQ(MensagemDeAssercao([&] { retas.Add(std::make_unique<TPonto>()); }),
              QStringLiteral("A lista aceita somente elementos do tipo TReta."));
    TElementosGraficos elementos;
    TMyList &base = elementos;
    EXPECT_EQ(MensagemDeAssercao([&] { base.Add(std::make_unique<TOutroObjeto>()); }),
              QStringLiteral("A lista aceita somente elementos do tipo TElementoGrafico."));
    EXPECT_EQ(MensagemDeAssercao([&] { elementos.Add(std::unique_ptr<TElementoGrafico>()); }),
              QStringLiteral("O elemento gráfico não está definido."));
    EXPECT_EQ(pontos.GetCount() + retas.GetCount() + elementos.GetCount(), 0);

    // Replacing a member follows the rules of Add.
    Adiciona(pontos, std::make_unique<TPonto>(1, 1));
    // SetItems checks the type as Add does. A valid replacement takes the index and gets the list
    // as its owner.
    EXPECT_EQ(MensagemDeAssercao([&] { pontos.SetItems(0, std::make_unique<TReta>()); }),
              QStringLiteral("A lista aceita somente elementos do tipo TPonto."));
    pontos.SetItems(0, std::make_unique<TPonto>(5, 5));
    EXPECT_EQ(pontos.GetItems(0)->GetX(), 5);
    EXPECT_EQ(pontos.GetItems(0)->GetOwner(), &pontos);
}

// ToString puts each member in braces on its own line, indented two spaces and separated by a
// comma and CRLF. Equals compares members in order, so segments with swapped ends differ.
TEST(TElementosGraficos, ToStringAndEquals)
{
    TElementosGraficos a, b;
    EXPECT_EQ(a.ToString(3), QStringLiteral("{}"));
    Adiciona(a, std::make_unique<TPonto>(1, 2));
    Adiciona(a, std::make_unique<TReta>(0, 0, 1, 0));
    EXPECT_EQ(a.ToString(), QStringLiteral("{\r\n"
                                           "  { X: \"1\", Y: \"2\"},\r\n"
                                           "  { P1: { X: \"0\", Y: \"0\"}, P2: { X: \"1\", Y: \"0\"} }\r\n"
                                           "}"));
    Adiciona(b, std::make_unique<TPonto>(1, 2));
    Adiciona(b, std::make_unique<TReta>(1, 0, 0, 0));
    EXPECT_FALSE(a.Equals(&b)); // the segment's ends are swapped
    // Assign copies a's segment into b's, so the lists become equal member by member.
    b.GetItems(1)->Assign(*a.GetItems(1));
    EXPECT_TRUE(a.Equals(&b));
}

namespace {

// A list that reacts to its own changes, as a sub-test's element list does.
class TListaReativa : public TElementosGraficos
{
public:
    using TElementosGraficos::Add;
    // Each override logs after calling the base, so a nested call is logged before its caller:
    // Remove logs after the Delete it makes.
    int Add(std::unique_ptr<TElementoGrafico> elemento) override
    {
        const int i = TElementosGraficos::Add(std::move(elemento));
        Operacoes << QStringLiteral("Add");
        return i;
    }
    void Delete(int index) override
    {
        TElementosGraficos::Delete(index);
        Operacoes << QStringLiteral("Delete");
    }
    int Remove(TMyObject *item) override
    {
        const int i = TElementosGraficos::Remove(item);
        Operacoes << QStringLiteral("Remove");
        return i;
    }
    void Clear() override
    {
        TElementosGraficos::Clear();
        Operacoes << QStringLiteral("Clear");
    }
    QStringList Operacoes;
};

} // namespace

// All three ways of adding reach the overriding Add. Deleting a member goes through Remove and
// then Delete, and Clear deletes members one at a time by index, so a derived list sees every
// removal.
TEST(TElementosGraficos, DerivedListsSeeEveryWayIn)
{
    TListaReativa lista;
    lista.Add(std::make_unique<TReta>());
    // Calls through base references still dispatch to TListaReativa::Add, so each one logs "Add".
    static_cast<TMyList &>(lista).Add(std::make_unique<TPonto>());
    static_cast<TElementosGraficos &>(lista).Add(std::make_unique<TQuadrado>());
    lista.GetItems(0)->Delete(); // Remove, which deletes by index
    lista.Clear();               // deletes the two left, last first
    EXPECT_EQ(lista.Operacoes, (QStringList{"Add", "Add", "Add", "Delete", "Remove", "Delete", "Delete", "Clear"}));
}
