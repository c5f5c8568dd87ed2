#pragma once

// Proposals of the marks of one sub-test, found in the pixels of its area.
//
// The caller gives the image of the area exactly as the analysis view shows
// it (after the crop, and after the 180 degree turn the analysis applies to
// the left hand's stairs and circles), its resolution and what the sub-test
// is; the answer is the marks of that kind's marking sequence, in the order
// the marking asks for them, in pixels of that image. Nothing here knows a
// sheet's layout: printed figures are told from the examinee's pencil by
// their ink (dark, straight, even) and the pencil by its traces.
//
// Plain C++: no Qt and no OpenCV types cross this interface.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace assist {

// Same members, same order as the program's own vocabulary.
enum class TTipo { Us, Paralelas, ZigueZague, Lineogramas, Escadas, Circulos, Cadeias };
enum class TSubTipo { Nenhum, Verticais, Horizontais, Sagitais, Egocifugo, Egocipeto, Ascendentes, Descendentes };
enum class TMao { Esquerda, Direita };

// An 8-bit grey image (0 black, 255 white) the caller keeps alive during the call.
struct TImagemCinza
{
    int Largura = 0;
    int Altura = 0;
    std::ptrdiff_t BytesPorLinha = 0;
    const uint8_t *Pixels = nullptr;
};

struct TPixel
{
    int X = 0;
    int Y = 0;
};

enum class TTipoMarca {
    Reta,       // two points: drawn from the first to the second
    Clique,     // one point
    Retangulo,  // two points: upper left and lower right corner
    Vertices,   // the clicks of a polyline, the last one ending it
};

struct TMarcaProposta
{
    TTipoMarca Tipo = TTipoMarca::Reta;
    std::vector<TPixel> Pontos;
    // 0 to 1: how sure the finder is of this mark. Below ConfiancaBaixa the
    // screen asks the user to check it.
    double Confianca = 0;
    // What the mark is, in Portuguese, for the instruction panel
    // ("a base do U impressa", "o 4º elo dentro da franja").
    std::string Descricao;
};

constexpr double ConfiancaBaixa = 0.6;

struct TPedido
{
    TImagemCinza Imagem;
    double DpiX = 0;
    double DpiY = 0;
    TTipo Tipo = TTipo::Lineogramas;
    TSubTipo SubTipo = TSubTipo::Nenhum;
    TMao Mao = TMao::Direita;
};

struct TProposta
{
    // The marks found, in marking order. When a mark could not be found
    // the list stops before it and NaoEncontrada says which it is.
    std::vector<TMarcaProposta> Marcas;
    std::string NaoEncontrada;  // Portuguese; empty when the proposal is whole

    bool Completa() const { return NaoEncontrada.empty() && !Marcas.empty(); }
};

// Never throws for bad pixels: an image without the figure gives a proposal
// that is not whole. A request with no pixels or no resolution throws
// std::invalid_argument.
TProposta SugerirMarcas(const TPedido &pedido);

// Where a hand mark may snap: the ink features of an area, found once.
struct TFeicoes
{
    // Line ends, corners and polyline vertices of printed and drawn ink.
    std::vector<TPixel> Pontos;
    // Boxes around closed loops (circles, chain links), upper left and
    // lower right corners, with the same margin the proposals use.
    std::vector<std::pair<TPixel, TPixel>> Caixas;
};

TFeicoes ExtrairFeicoes(const TImagemCinza &imagem, double dpiX, double dpiY);

} // namespace assist
