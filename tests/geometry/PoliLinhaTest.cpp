/*
 * Checks that a TPoliLinha turns its ordered vertices into segments, one per consecutive pair, and
 * rebuilds that segment list only after a vertex moves, is added or is deleted. Polylines are
 * built with the PoliLinha and Pontos helpers, and failures are compared as message text read
 * through MensagemDe. The tests also cover the two-point minimum, both at construction and when
 * segments are read. They then cover vertex-by-vertex equality, Assign and CloneElemento copying
 * the vertices, the ToString layout, and how a vertex move reaches a TElementosGraficos holding
 * the polyline.
 */
#include "TestSupport.h"

#include "geometry/ElementosGraficos.h"
#include "geometry/GeometryExceptions.h"
#include "geometry/PoliLinha.h"

#include <gtest/gtest.h>

namespace {

// Raised by the constructor when fewer than 2 points are given; the second message comes from
// reading the segments, so each check shows which path failed.
const QString MENOS_DE_DOIS_CRIAR =
    QStringLiteral("Não é possível criar a PoliLinha. Uma PoliLinha para ser criada deve ter pelo menos 2 pontos.");
const QString MENOS_DE_DOIS_RETAS =
    QStringLiteral("Não é possível obter as retas da PoliLinha. Uma PoliLinha deve ter pelo menos 2 pontos.");

// Returns the multi-line text of the segment list; since it goes through GetListaDeRetas, calling
// it also rebuilds segments that are stale.
QString Retas(TPoliLinha &p)
{
    return p.GetListaDeRetas().ToString();
}

} // namespace

TEST(TPoliLinha, OneSegmentPerPairOfVerticesInOrder)
{
    auto dois = PoliLinha({{0, 0}, {10, 5}});
    ASSERT_EQ(dois->GetListaDeRetas().GetCount(), 1);
    EXPECT_EQ(dois->GetListaDeRetas().GetItems(0)->ToString(),
              QStringLiteral("{ P1: { X: \"0\", Y: \"0\"}, P2: { X: \"10\", Y: \"5\"} }"));

    // Vertices at x = 0..4 alternate between y = 0 and y = 5, so segment i starts at x = i, at y 0
    // for even i and 5 for odd i.
    auto cinco = PoliLinha({{0, 0}, {1, 5}, {2, 0}, {3, 5}, {4, 0}});
    TListaDeRetas &retas = cinco->GetListaDeRetas();
    ASSERT_EQ(retas.GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // segment i joins vertex i (x = i) to vertex i + 1
        EXPECT_EQ(retas.GetItems(i)->GetP1().GetX(), i);
        EXPECT_EQ(retas.GetItems(i)->GetP2().GetX(), i + 1);
        EXPECT_EQ(retas.GetItems(i)->GetP1().GetY(), i % 2 == 0 ? 0 : 5);
        EXPECT_EQ(retas.GetItems(i)->GetOwner(), &retas);
    }
    // Segments are owned by the segment list, yet the list itself reports no owner; the vertex
    // list is owned by the polyline, and a vertex's GetOrdem matches its index, 3 here.
    EXPECT_EQ(retas.GetOwner(), nullptr);
    EXPECT_EQ(cinco->GetPontos().GetOwner(), cinco.get());
    EXPECT_EQ(cinco->GetPontos().GetItems(3)->GetOrdem(), 3);
}

// Zero or one point fails in the constructor; a default-built polyline instead starts empty with
// its segments stale, and the failure moves to GetListaDeRetas until a second vertex is added.
TEST(TPoliLinha, NeedsTwoPoints)
{
    EXPECT_EQ(MensagemDe<EElementoGraficoInvalido>([] { TPoliLinha p(Pontos({})); }), MENOS_DE_DOIS_CRIAR);
    EXPECT_EQ(MensagemDe<EElementoGraficoInvalido>([] { TPoliLinha p(Pontos({{1, 1}})); }), MENOS_DE_DOIS_CRIAR);

    TPoliLinha vazia;
    EXPECT_TRUE(vazia.GetRetasDesatualizadas());
    EXPECT_EQ(MensagemDe<EElementoGraficoInvalido>([&] { vazia.GetListaDeRetas(); }), MENOS_DE_DOIS_RETAS);
    // One vertex is still too few, so the same message comes back; after the second vertex a
    // single segment appears.
    vazia.GetPontos().Add(std::make_unique<TPonto>(0, 0));
    EXPECT_EQ(MensagemDe<EElementoGraficoInvalido>([&] { vazia.GetListaDeRetas(); }), MENOS_DE_DOIS_RETAS);
    vazia.GetPontos().Add(std::make_unique<TPonto>(2, 2));
    EXPECT_EQ(vazia.GetListaDeRetas().GetCount(), 1);
}

TEST(TPoliLinha, SegmentsAreRebuiltOnlyWhenStale)
{
    auto p = PoliLinha({{0, 0}, {10, 0}, {20, 0}});
    // Keeps the address of the first segment so later reads can show whether the list was rebuilt.
    TReta *primeira = p->GetListaDeRetas().GetItems(0);
    EXPECT_FALSE(p->GetRetasDesatualizadas());
    EXPECT_EQ(p->GetListaDeRetas().GetItems(0), primeira); // same objects: not rebuilt

    // Writing the value a coordinate already has leaves the segments fresh.
    p->GetPontos().GetItems(1)->SetX(10); // same value
    EXPECT_FALSE(p->GetRetasDesatualizadas());

    // A real move marks them stale; the next read rebuilds both segments around the moved vertex
    // (10, 7) and clears the flag.
    p->GetPontos().GetItems(1)->SetY(7);
    EXPECT_TRUE(p->GetRetasDesatualizadas());
    EXPECT_EQ(Retas(*p), QStringLiteral("{\r\n"
                                        "  { P1: { X: \"0\", Y: \"0\"}, P2: { X: \"10\", Y: \"7\"} },\r\n"
                                        "  { P1: { X: \"10\", Y: \"7\"}, P2: { X: \"20\", Y: \"0\"} }\r\n"
                                        "}"));
    EXPECT_FALSE(p->GetRetasDesatualizadas());

    // A fourth vertex gives three segments; deleting the first vertex makes the old second one, x
    // = 10, the start of segment 0.
    p->GetPontos().Add(std::make_unique<TPonto>(30, 7));
    EXPECT_EQ(p->GetListaDeRetas().GetCount(), 3);
    p->GetPontos().Delete(0);
    EXPECT_EQ(p->GetListaDeRetas().GetItems(0)->GetP1().GetX(), 10);
}

TEST(TPoliLinha, TooFewVerticesFailEveryTime)
{
    auto p = PoliLinha({{0, 0}, {10, 0}, {20, 0}});
    EXPECT_EQ(p->GetListaDeRetas().GetCount(), 2);
    // After deleting down to one vertex, the two reads check that the failure repeats, so a failed
    // rebuild does not leave the list marked fresh.
    p->GetPontos().Delete(2);
    p->GetPontos().Delete(1);
    // The old segments must never come back for a single vertex.
    EXPECT_EQ(MensagemDe<EElementoGraficoInvalido>([&] { p->GetListaDeRetas(); }), MENOS_DE_DOIS_RETAS);
    EXPECT_EQ(MensagemDe<EElementoGraficoInvalido>([&] { p->GetListaDeRetas(); }), MENOS_DE_DOIS_RETAS);
}

// Equality needs the same count of vertices compared in order: the reversed path differs, the
// two-vertex prefix differs from either side, and moving one Y to 1.5 breaks equality.
TEST(TPoliLinha, EqualsNeedsTheSameVerticesInOrder)
{
    auto a = PoliLinha({{0, 0}, {5, 5}, {9, 1}});
    auto b = PoliLinha({{0, 0}, {5, 5}, {9, 1}});
    auto reversa = PoliLinha({{9, 1}, {5, 5}, {0, 0}});
    auto curta = PoliLinha({{0, 0}, {5, 5}});
    EXPECT_TRUE(a->Equals(b.get()));
    EXPECT_FALSE(a->Equals(reversa.get()));
    EXPECT_FALSE(a->Equals(curta.get()));
    EXPECT_FALSE(curta->Equals(a.get()));
    b->GetPontos().GetItems(2)->SetY(1.5);
    EXPECT_FALSE(a->Equals(b.get()));
}

TEST(TPoliLinha, AssignReplacesTheVerticesWithCopies)
{
    auto origem = PoliLinha({{1, 1}, {2, 4}, {3, 9}});
    origem->SetNome(QStringLiteral("ZigZag"));
    origem->SetID(4);

    // A stored target: its stored vertices wait in the deleted list.
    auto alvo = PoliLinha({{7, 7}, {8, 8}});
    // Giving the target's two vertices IDs makes them stored ones, which after Assign are counted
    // by GetDeletedCount.
    alvo->GetPontos().GetItems(0)->SetID(31);
    alvo->GetPontos().GetItems(1)->SetID(32);
    alvo->Assign(*origem);
    EXPECT_EQ(alvo->GetNome(), QStringLiteral("ZigZag"));
    // The name is copied but the ID is not: the target stays at -1 while the source has 4.
    EXPECT_EQ(alvo->GetID(), -1);
    ASSERT_EQ(alvo->GetPontos().GetCount(), 3);
    EXPECT_EQ(alvo->GetPontos().GetDeletedCount(), 2);
    // Each vertex is a new object with the same text as its source vertex, owned by the target's
    // vertex list; the segments are then rebuilt from the three copies.
    for (int i = 0; i < 3; ++i) {
        const TPonto *copia = alvo->GetPontos().GetItems(i);
        EXPECT_NE(copia, origem->GetPontos().GetItems(i));
        EXPECT_EQ(copia->GetOwner(), &alvo->GetPontos());
        EXPECT_EQ(copia->ToString(), origem->GetPontos().GetItems(i)->ToString());
    }
    EXPECT_EQ(alvo->GetListaDeRetas().GetCount(), 2);

    alvo->Assign(*alvo); // assigning to itself keeps the vertices
    EXPECT_EQ(alvo->GetPontos().GetCount(), 3);

    // The clone has ID -1 and the same text; moving a clone vertex leaves the source at x = 1, so
    // the vertices are separate objects.
    const std::unique_ptr<TPoliLinha> clone = CloneElemento(*origem);
    EXPECT_EQ(clone->GetID(), -1);
    EXPECT_EQ(clone->ToString(), origem->ToString());
    clone->GetPontos().GetItems(0)->SetX(50);
    EXPECT_EQ(origem->GetPontos().GetItems(0)->GetX(), 1);
}

TEST(TPoliLinha, ToStringFormat)
{
    // Vertices nest two levels inside the Pontos entry, each level two more spaces in, with CR LF
    // between lines; an empty polyline prints an empty brace pair, two spaces in for indent 1.
    auto p = PoliLinha({{1, 2}, {3, 4.5}});
    EXPECT_EQ(p->ToString(), QStringLiteral("{ Pontos: { {\r\n"
                                            "      { X: \"1\", Y: \"2\"},\r\n"
                                            "      { X: \"3\", Y: \"4.5\"}\r\n"
                                            "    } }}"));
    EXPECT_EQ(TPoliLinha().ToString(1), QStringLiteral("  { Pontos: { {} }}"));
}

TEST(TPoliLinha, VertexMovesReachTheListHoldingThePolyline)
{
    TElementosGraficos lista;
    int avisos = 0;
    lista.OnChange = [&](TAbstractObject *) { ++avisos; };
    // Add returns the index of the stored polyline, read back through GetItems; the cast holds
    // because a TPoliLinha was just added.
    TPoliLinha *p = static_cast<TPoliLinha *>(lista.GetItems(lista.Add(PoliLinha({{0, 0}, {1, 1}, {2, 0}}))));
    // Reading the segments first clears their stale flag, and resetting both Dirty flags and the
    // counter lets the checks below see only the vertex move.
    p->GetListaDeRetas();
    p->Dirty = false;
    lista.Dirty = false;
    avisos = 0;

    // One vertex move raises exactly one notice on the list, marks polyline and list dirty and
    // makes the segments stale; deleting a vertex raises a second notice.
    p->GetPontos().GetItems(1)->SetY(3);
    EXPECT_EQ(avisos, 1);
    EXPECT_TRUE(p->Dirty);
    EXPECT_TRUE(lista.Dirty);
    EXPECT_TRUE(p->GetRetasDesatualizadas());

    p->GetPontos().Delete(2);
    EXPECT_EQ(avisos, 2);
}
