/*
 * Checks the behaviour shared by graphic elements through TPonto, then TPonto itself. Defaults,
 * the change rules of each setter, the 30-character name limit and the errors of the bare base
 * class come first. Then come cloning, equality, distance, the position of one point relative to
 * another and the numeric text of ToString. Setter and equality cases run as tables, each row on a
 * fresh point so every case starts from the defaults.
 */
#include "TestSupport.h"

#include "geometry/ElementosGraficos.h"
#include "geometry/GeometryExceptions.h"
#include "geometry/PoliLinha.h"
#include "geometry/Ponto.h"
#include "geometry/Quadrado.h"
#include "geometry/Reta.h"

#include <gtest/gtest.h>

#include <functional>

TEST(TElementoGrafico, StartsNewUnshownAndClean)
{
    const TPonto p;
    EXPECT_EQ(p.GetID(), -1);
    // ID starts at -1 and IDObjeto at -99; Clone gives copies these same values, as a later test
    // shows.
    EXPECT_EQ(p.GetIDObjeto(), -99);
    EXPECT_EQ(p.GetEstilo(), TPenStyle::psSolid);
    EXPECT_EQ(p.GetCor(), 0);
    EXPECT_EQ(p.GetEspessura(), 0);
    EXPECT_TRUE(p.GetNome().isEmpty());
    EXPECT_EQ(p.GetOwner(), nullptr);
    EXPECT_EQ(p.GetOrdem(), -1);
    EXPECT_FALSE(p.Dirty);
    EXPECT_TRUE(TPonto(0, 0).Dirty); // the coordinate constructor marks it, even at the origin
}

TEST(TElementoGrafico, SettersMarkDirty)
{
    // One row per setter call on a fresh point: the Dirty value expected afterwards and how many
    // OnChange calls it should make.
    struct Caso
    {
        const char *nome;
        std::function<void(TPonto &)> mudar;
        bool sujo;
        int avisos = 0; // only a moved coordinate tells the container
    };
    // Starting from the defaults: Cor 0, Estilo psSolid, Espessura 0, IDObjeto -99, Nome "".
    const Caso casos[] = {
        {"SetCor, same value", [](TPonto &p) { p.SetCor(0); }, true},
        {"SetEstilo, same value", [](TPonto &p) { p.SetEstilo(TPenStyle::psSolid); }, true},
        {"SetEspessura, same value", [](TPonto &p) { p.SetEspessura(0); }, false},
        {"SetEspessura, new value", [](TPonto &p) { p.SetEspessura(3); }, true},
        {"SetIDObjeto, same value", [](TPonto &p) { p.SetIDObjeto(-99); }, false},
        {"SetIDObjeto, new value", [](TPonto &p) { p.SetIDObjeto(12); }, true},
        {"SetNome, same text", [](TPonto &p) { p.SetNome(QString()); }, false},
        {"SetNome, new text", [](TPonto &p) { p.SetNome(QStringLiteral("a")); }, true},
        {"SetX, same value", [](TPonto &p) { p.SetX(0); }, false},
        {"SetY, new value", [](TPonto &p) { p.SetY(-0.5); }, true, 1},
    };
    // SetCor and SetEstilo mark the point dirty even with an unchanged value, the other setters
    // only on a real change; OnChange fires only for the Y move, with the point itself as sender.
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TPonto p;
        int avisos = 0;
        p.OnChange = [&](TAbstractObject *sender) {
            EXPECT_EQ(sender, &p);
            ++avisos;
        };
        caso.mudar(p);
        EXPECT_EQ(p.Dirty, caso.sujo);
        EXPECT_EQ(avisos, caso.avisos);
    }
}

TEST(TElementoGrafico, NameKeepsThirtyCharacters)
{
    TPonto p;
    p.SetNome(QStringLiteral("0123456789ABCDEFGHIJabcdefghijKLMNOPQRST")); // 40 characters
    EXPECT_EQ(p.GetNome(), QStringLiteral("0123456789ABCDEFGHIJabcdefghij"));

    // A character outside the basic plane at positions 30-31 (two UTF-16 units)
    // is not cut in half.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // 29 letters plus the two-unit character would be 31 units, over the limit, so the whole
    // character is dropped and only the 29 letters remain.
    p.SetNome(QString(29, QLatin1Char('x')) + emoji + QStringLiteral("yz"));
    EXPECT_EQ(p.GetNome(), QString(29, QLatin1Char('x')));
}

TEST(TElementoGrafico, BaseClassHasNoKindAndNoClone)
{
    // The bare base class has no kind: asking for it raises EElementoGraficoInvalido, and Clone
    // fails an assertion whose file and line MensagemDeAssercao strips off.
    TElementoGrafico base;
    EXPECT_EQ(MensagemDe<EElementoGraficoInvalido>([&] { base.GetTipoDeElementoGrafico(); }),
              QStringLiteral("Erro interno. Tipo de Elemento Gráfico indefinido."));
    EXPECT_EQ(MensagemDeAssercao([&] { base.Clone(); }), QStringLiteral("Metodo Clone da classe TElementoGrafico não implementado."));

    // Each concrete type reports its own kind, even when default-built.
    EXPECT_EQ(TReta().GetTipoDeElementoGrafico(), TTipoDeElementoGrafico::Reta);
    EXPECT_EQ(TPonto().GetTipoDeElementoGrafico(), TTipoDeElementoGrafico::Ponto);
    EXPECT_EQ(TPoliLinha().GetTipoDeElementoGrafico(), TTipoDeElementoGrafico::PoliLinha);
    EXPECT_EQ(TQuadrado().GetTipoDeElementoGrafico(), TTipoDeElementoGrafico::Quadrado);
}

TEST(TPonto, CloneCopiesAttributesButNotIdentity)
{
    TPonto p(3.25, -1);
    p.SetID(7);
    p.SetIDObjeto(3);
    p.SetCor(0x00FF00);
    p.SetEstilo(TPenStyle::psDashDot);
    p.SetNome(QStringLiteral("vértice"));
    p.SetEspessura(4);

    // Clone copies coordinates and drawing attributes but resets ID to -1, IDObjeto to -99 and
    // owner to none; the differing ID alone makes Equals false.
    const std::unique_ptr<TElementoGrafico> clone = p.Clone();
    const auto *c = dynamic_cast<const TPonto *>(clone.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetID(), -1);
    EXPECT_EQ(c->GetIDObjeto(), -99);
    EXPECT_EQ(c->GetOwner(), nullptr);
    EXPECT_EQ(c->GetX(), 3.25);
    EXPECT_EQ(c->GetY(), -1);
    EXPECT_EQ(c->GetCor(), 0x00FF00);
    EXPECT_EQ(c->GetEstilo(), TPenStyle::psDashDot);
    EXPECT_EQ(c->GetNome(), QStringLiteral("vértice"));
    EXPECT_EQ(c->GetEspessura(), 4);
    EXPECT_FALSE(c->Equals(&p)); // different ID

    // Assign between different element types fails an assertion naming both classes.
    EXPECT_EQ(MensagemDeAssercao([&] { TPonto().Assign(TReta()); }), QStringLiteral("Não é possível atribuir um TReta a um TPonto."));
}

TEST(TPonto, EqualsComparesAttributesAndCoordinates)
{
    struct Caso
    {
        const char *nome;
        std::function<void(TPonto &)> mudar;
        bool igual;
    };
    const Caso casos[] = {
        {"two new points", [](TPonto &) {}, true},
        {"other X", [](TPonto &p) { p.SetX(1.0000000001); }, false},
        {"other Y", [](TPonto &p) { p.SetY(3); }, false},
        {"other Cor", [](TPonto &p) { p.SetCor(1); }, false},
        {"other Espessura", [](TPonto &p) { p.SetEspessura(1); }, false},
        {"other Estilo", [](TPonto &p) { p.SetEstilo(TPenStyle::psClear); }, false},
        {"other IDObjeto", [](TPonto &p) { p.SetIDObjeto(1); }, false},
        {"other Nome", [](TPonto &p) { p.SetNome(QStringLiteral("n")); }, false},
        {"other ID", [](TPonto &p) { p.SetID(1); }, false},
    };
    // Each row changes one attribute of b only, and equality is checked both ways; an X off by
    // 1e-10 already differs, so coordinates compare exactly.
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TPonto a(1, 2), b(1, 2);
        caso.mudar(b);
        EXPECT_EQ(a.Equals(&b), caso.igual);
        EXPECT_EQ(b.Equals(&a), caso.igual);
    }
    const TPonto p(1, 2);
    const TQuadrado q(1, 2, 1, 2);
    // A rectangle at the same coordinates is another type, and null is never equal.
    EXPECT_FALSE(p.Equals(&q));
    EXPECT_FALSE(p.Equals(nullptr));
}

TEST(TPonto, DistanceAndRelativePosition)
{
    EXPECT_EQ(TPonto(1, 2).DistanciaPonto(TPonto(4, 6)), 5); // 3-4-5
    // The squares of these differences overflow; the distance does not.
    EXPECT_DOUBLE_EQ(TPonto(-1e200, 0).DistanciaPonto(TPonto(1e200, 0)), 2e200);

    struct Caso
    {
        double x, y, ox, oy;
        bool acima, abaixo, direita, esquerda;
    };
    const Caso casos[] = {
        {2, 2, 2, 2, true, false, true, false}, // the same position: above and right
        {1, 1, 2, 2, true, false, false, true},
        {3, 3, 2, 2, false, true, true, false},
    };
    // Smaller y counts as above and greater x as right, so (1,1) against (2,2) is above and to the
    // left; below and left are the strict complements, hence equal positions give above and right.
    for (const auto &c : casos) {
        const TPonto p(c.x, c.y), o(c.ox, c.oy);
        SCOPED_TRACE(p.ToString().toStdString());
        EXPECT_EQ(p.EstaAcima(o), c.acima);
        EXPECT_EQ(p.EstaAbaixo(o), c.abaixo);
        EXPECT_EQ(p.EstaADireita(o), c.direita);
        EXPECT_EQ(p.EstaAEsquerda(o), c.esquerda);
    }
}

TEST(TPonto, ToStringFormat)
{
    EXPECT_EQ(TPonto(1.5, -2).ToString(), QStringLiteral("{ X: \"1.5\", Y: \"-2\"}"));
    // Indent 2 adds four spaces; 0.0001 prints plainly while 1e-5 switches to exponent form with a
    // capital E.
    EXPECT_EQ(TPonto(0.0001, 1e-5).ToString(2), QStringLiteral("    { X: \"0.0001\", Y: \"1E-5\"}"));
    // 15 significant digits: 1/3 -> 0.333333333333333
    EXPECT_EQ(TPonto(1.0 / 3.0, 123456.5).ToString(), QStringLiteral("{ X: \"0.333333333333333\", Y: \"123456.5\"}"));
}
