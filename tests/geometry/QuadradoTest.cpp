/*
 * Checks TQuadrado, which holds two corner points. The tests cover its upper and lower sides,
 * their middles and its centre, the Dirty and OnChange rules for corner moves, and equality,
 * Assign, cloning and ToString. Upper means the smaller y.
 */
#include "TestSupport.h"

#include "geometry/Quadrado.h"
#include "geometry/Reta.h"

#include <gtest/gtest.h>

TEST(TQuadrado, SidesAndMiddles)
{
    struct Caso
    {
        const char *nome;
        double x1, y1, x2, y2;
        double ySup, yInf;
    };
    // Sides run from P1.X to P2.X at the smaller (upper) and the greater (lower) y.
    const Caso casos[] = {
        {"P1 below P2", 10, 50, 30, 20, 20, 50},
        {"P1 above P2, to the right", 30, 20, 10, 50, 20, 50},
        {"equal y", 0, 5, 8, 5, 5, 5},
    };
    // Both sides keep P1.X as start and P2.X as end whatever their order; only y is chosen, the
    // smaller for the upper side and the greater for the lower, so equal y gives two identical
    // sides.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const TQuadrado q(c.x1, c.y1, c.x2, c.y2);
        TReta sup, inf;
        q.LadoSuperior(sup);
        q.LadoInferior(inf);
        const TReta esperadaSup(c.x1, c.ySup, c.x2, c.ySup), esperadaInf(c.x1, c.yInf, c.x2, c.yInf);
        EXPECT_TRUE(sup.Equals(&esperadaSup)) << sup.ToString().toStdString();
        EXPECT_TRUE(inf.Equals(&esperadaInf)) << inf.ToString().toStdString();

        TPonto ms, mi, centro;
        q.PontoMedioSuperior(ms);
        q.PontoMedioInferior(mi);
        q.Centro(centro);
        // The middles and the centre share the x halfway between the corners; the centre's y is
        // halfway as well, for example 35 for y values 50 and 20.
        const double xm = (c.x1 + c.x2) / 2;
        EXPECT_EQ(ms.GetX(), xm);
        EXPECT_EQ(ms.GetY(), c.ySup);
        EXPECT_EQ(mi.GetX(), xm);
        EXPECT_EQ(mi.GetY(), c.yInf);
        EXPECT_EQ(centro.GetX(), xm);
        EXPECT_EQ(centro.GetY(), (c.y1 + c.y2) / 2);
    }
}

TEST(TQuadrado, SpecificRectangle)
{
    // (10,50)-(30,20): upper side (10,20)-(30,20), lower (10,50)-(30,50), upper middle (20,20)
    const TQuadrado q(10, 50, 30, 20);
    TReta sup;
    q.LadoSuperior(sup);
    EXPECT_EQ(sup.ToString(), QStringLiteral("{ P1: { X: \"10\", Y: \"20\"}, P2: { X: \"30\", Y: \"20\"} }"));
    TPonto m;
    q.PontoMedioSuperior(m);
    EXPECT_EQ(m.ToString(), QStringLiteral("{ X: \"20\", Y: \"20\"}"));
    TPonto c;
    q.Centro(c);
    EXPECT_EQ(c.ToString(), QStringLiteral("{ X: \"20\", Y: \"35\"}"));
}

TEST(TQuadrado, CornerMovesAreChangesOfTheRectangle)
{
    EXPECT_FALSE(TQuadrado().Dirty);
    TQuadrado q(1, 2, 3, 4);
    EXPECT_TRUE(q.Dirty);
    q.Dirty = false;
    int avisos = 0;
    q.OnChange = [&](TAbstractObject *sender) {
        EXPECT_EQ(sender, &q);
        ++avisos;
    };
    // A corner written with its current value raises nothing; a real move notifies with the
    // rectangle, not the corner, as sender and marks it dirty.
    q.GetP2().SetX(3);
    EXPECT_EQ(avisos, 0);
    q.GetP2().SetX(9);
    EXPECT_EQ(avisos, 1);
    EXPECT_TRUE(q.Dirty);
}

TEST(TQuadrado, EqualsAssignCloneToString)
{
    TQuadrado q(1, 2, 3, 4);
    q.SetNome(QStringLiteral("Circulo"));
    q.SetID(11);
    q.SetIDObjeto(6);

    // The clone takes the name and corners but gets the default ID -1 and IDObjeto -99.
    const std::unique_ptr<TQuadrado> c = CloneElemento(q);
    EXPECT_EQ(c->GetID(), -1);
    EXPECT_EQ(c->GetIDObjeto(), -99);
    EXPECT_EQ(c->GetNome(), QStringLiteral("Circulo"));
    EXPECT_EQ(c->ToString(1), QStringLiteral("  { P1: { X: \"1\", Y: \"2\"}, P2: { X: \"3\", Y: \"4\"} }"));

    TQuadrado a(1, 2, 3, 4), b(1, 2, 3, 4), trocado(3, 4, 1, 2);
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_FALSE(a.Equals(&trocado)); // corner by corner
    const TReta reta(1, 2, 3, 4);
    EXPECT_FALSE(a.Equals(&reta));

    // Assign copies the corners, so the swapped rectangle becomes equal to a.
    trocado.Assign(a);
    EXPECT_TRUE(trocado.Equals(&a));
}
