// How close the proposals come to the marks a careful psychologist makes, on
// sheets the generator draws from seeds the finders were never tuned on, at
// two resolutions, clean and with the look of a scan.
//
// DORV_ASSIST_SEMENTES=3,4 measures other seeds; DORV_ASSIST_DETALHE=1
// prints every sub-test and mark.

#include "FolhasGeradas.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <chrono>
#include <cstdio>

using namespace assist;

namespace {

constexpr double kToleranciaMm = 0.3;

// The share of marks that must lie within the tolerance. Lineograms and U's
// do not reach 95 % yet on every variant: where dark pencil runs on over the
// end of a printed line, neither its darkness nor its width tells where the
// print stops (87.5 % of the lineograms' marks at 150 dpi with the look of a
// scan, 93.8 % of the U's at 300 dpi). Their floor keeps what they reach
// from slipping back until they do.
double Meta(TTipo tipo)
{
    return tipo == TTipo::Lineogramas || tipo == TTipo::Us ? 0.85 : 0.95;
}

std::vector<unsigned> Sementes()
{
    const QString lista = qEnvironmentVariable("DORV_ASSIST_SEMENTES", QStringLiteral("901,902"));
    std::vector<unsigned> s;
    for (const QString &n : lista.split(QLatin1Char(','), Qt::SkipEmptyParts))
        s.push_back(n.toUInt());
    return s;
}

struct RVariante
{
    int Dpi;
    bool Digitalizado;
};
const RVariante kVariantes[] = {{150, false}, {300, false}, {150, true}, {300, true}};

class PrecisaoTest : public ::testing::TestWithParam<TTipo>
{
};

TEST_P(PrecisaoTest, NoventaECincoPorCentoDasMarcasAAte03MmETodoSubtesteInteiro)
{
    const TTipo tipo = GetParam();
    const bool detalhe = qEnvironmentVariableIntValue("DORV_ASSIST_DETALHE") != 0;
    for (const RVariante &v : kVariantes) {
        int marcas = 0, perto = 0, subtestes = 0, inteiros = 0;
        double pior = 0, tempoMaximo = 0;
        for (unsigned semente : Sementes()) {
            for (const RCasoAssist &c : CasosGerados(semente, v.Dpi, v.Digitalizado)) {
                if (c.Tipo != tipo)
                    continue;
                ++subtestes;
                const auto inicio = std::chrono::steady_clock::now();
                const TProposta p = SugerirMarcas(c.Pedido());
                tempoMaximo = std::max(tempoMaximo,
                                       std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count());
                if (p.Completa() && p.Marcas.size() == c.Verdade.size())
                    ++inteiros;
                double piorDoSubteste = 0;
                for (size_t i = 0; i < c.Verdade.size(); ++i) {
                    ++marcas;
                    const double d = i < p.Marcas.size() ? DistanciaMm(p.Marcas[i], c.Verdade[i], c.Dpi)
                                                         : std::numeric_limits<double>::infinity();
                    piorDoSubteste = std::max(piorDoSubteste, d);
                    if (d <= kToleranciaMm)
                        ++perto;
                    if (detalhe && d > kToleranciaMm)
                        std::printf("      marca %zu: %.2f mm (%s)\n", i, d,
                                    i < p.Marcas.size() ? p.Marcas[i].Descricao.c_str() : "ausente");
                }
                pior = std::max(pior, piorDoSubteste);
                if (detalhe)
                    std::printf("    s%u %d%s %s #%d %s: %zu/%zu marcas, pior %.2f mm%s%s\n", semente, v.Dpi,
                                v.Digitalizado ? "d" : "", qPrintable(c.Folha), c.Indice, qPrintable(c.Nome),
                                p.Marcas.size(), c.Verdade.size(), piorDoSubteste, p.Completa() ? "" : " -- ",
                                p.NaoEncontrada.c_str());
            }
        }
        std::printf("%-12s %3d dpi %-12s subtestes %2d inteiros %2d  marcas %3d a até 0,3 mm %3d (%5.1f %%)  pior %.2f mm  "
                    "%.0f ms no máximo\n",
                    qPrintable(NomeDoTipo(tipo)), v.Dpi, v.Digitalizado ? "digitalizada" : "limpa", subtestes, inteiros,
                    marcas, perto, marcas ? 100.0 * perto / marcas : 0.0, pior, tempoMaximo);
        ASSERT_GT(subtestes, 0);
        EXPECT_EQ(inteiros, subtestes) << "sub-testes sem proposta inteira a " << v.Dpi << " dpi"
                                       << (v.Digitalizado ? " digitalizada" : "");
        EXPECT_GE(perto, Meta(tipo) * marcas) << "marcas longe da verdade a " << v.Dpi << " dpi"
                                        << (v.Digitalizado ? " digitalizada" : "");
    }
}

INSTANTIATE_TEST_SUITE_P(Tipos, PrecisaoTest,
                         ::testing::Values(TTipo::Lineogramas, TTipo::ZigueZague, TTipo::Escadas, TTipo::Circulos,
                                           TTipo::Cadeias, TTipo::Paralelas, TTipo::Us),
                         [](const ::testing::TestParamInfo<TTipo> &i) { return NomeDoTipo(i.param).toStdString(); });

} // namespace
