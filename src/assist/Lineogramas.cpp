// Lineograms: the printed model line, then the examinee's last line, the
// trace that strays farthest from the model (the others go over it).

#include "assist/Detectores.h"
#include "assist/Linhas.h"

#include <algorithm>
#include <cmath>

namespace assist {

using namespace linhas;

TProposta SugerirLineogramas(const TArea &area, const TPedido &pedido)
{
    TProposta p;
    const bool horizontal = pedido.SubTipo == TSubTipo::Horizontais;
    const TQuadroH q = TQuadroH::De(area, !horizontal);

    const auto modelo = LinhaImpressa(q, q.Px(10), true);
    if (!modelo) {
        p.NaoEncontrada = "a linha impressa do modelo";
        return p;
    }
    auto Ponto = [&](const cv::Point2d &f) { return Pixel(q.Original(f)); };
    TMarcaProposta m;
    m.Tipo = TTipoMarca::Reta;
    m.Pontos = {Ponto(modelo->Inicio()), Ponto(modelo->Fim())};
    m.Descricao = "a linha impressa do modelo";
    // A model line cut short by the edge of the area is not to be trusted.
    const bool cortada = modelo->Inicio().x < q.Px(0.5) || modelo->Fim().x > q.Escuridao.cols - 1 - q.Px(0.5);
    m.Confianca = cortada ? 0.4 : 0.95;
    p.Marcas.push_back(m);

    const double comprimento = modelo->Comprimento();
    const auto traco = TracoMaisAfastado(q, modelo->Reta, modelo->Largura / 2, modelo->Inicio().x - comprimento * 0.4,
                                         modelo->Fim().x + comprimento * 0.4, q.Px(15), q.Px(1.2), true);
    if (!traco || traco->Segmento.Comprimento() < comprimento * 0.3) {
        p.NaoEncontrada = "a última linha traçada pelo examinando";
        return p;
    }
    TMarcaProposta u;
    u.Tipo = TTipoMarca::Reta;
    u.Pontos = {Ponto(traco->Segmento.Inicio()), Ponto(traco->Segmento.Fim())};
    u.Descricao = "a última linha traçada pelo examinando";
    // Sure when it stands clear of the model and of the other traces and
    // is about as long as the model.
    const double afastamento = std::fabs(traco->Afastamento);
    const double folga = afastamento - traco->Proximo;
    const double proporcao = traco->Segmento.Comprimento() / comprimento;
    double c = 0.95;
    if (afastamento < q.Px(1.2) || folga < q.Px(0.6))
        c = 0.45;
    if (proporcao < 0.6 || proporcao > 1.6)
        c = std::min(c, 0.5);
    if (traco->Cobertura < 0.6)
        c = std::min(c, 0.5);
    u.Confianca = c;
    p.Marcas.push_back(u);
    return p;
}

} // namespace assist
