#pragma once

#include "model/Vocabulario.h"

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class TCandidato;
class TTabelasTetrons;

// One measured variable of one sub-test.
struct RDiagosticoVariaveis
{
    QString Nome;              // as the sub-test names it; not used for matching
    TVariavelTetron Variavel;
    double Valor;              // millimetres; NaN when the sub-test has no value
    TTiposDeTeste TipoTeste;
    TSubTiposDeTeste SubTipo;
    TMao Mao;
};

using TDiagnosticoVariaveis = std::vector<RDiagosticoVariaveis>;

// A raster image of the result and where the window shows it.
struct TImagemDiagnostico
{
    QImage Imagem;
    int Left = 0;
    int Top = 0;
    bool Visivel = false;
    // Device pixel ratio the drawing is made for (the screen's); sizes and
    // positions stay in logical pixels.
    qreal RazaoPixels = 1.0;
};

// Top, height, left and width of the header image after it was drawn.
struct RAreaImagem
{
    int Top = 0;
    int Height = 0;
    int Left = 0;
    int Width = 0;
};

// The six texts of a result row: variable label, sub-test label, then the
// measure and the tetron of the left hand and of the right hand.
using TLinhaDiagnostico = std::array<QString, 6>;

// Item numbers of a result row.
enum : int {
    ITEM_VARIAVEL = 0,
    ITEM_TESTE = 1,
    ITEM_MEDIDA_ESQUERDA = 2,
    ITEM_TETRON_ESQUERDA = 3,
    ITEM_MEDIDA_DIREITA = 4,
    ITEM_TETRON_DIREITA = 5,
};

constexpr int QTD_TIPOS_DE_ANALISE = 6;

// Captions of the analysis types 1 to 6 on the result screen.
constexpr std::array<const char *, QTD_TIPOS_DE_ANALISE> NOMES_TIPO_DE_ANALISE = {
    "Elação - Depressão",
    "Hetero - Auto - Agressividade",
    "Extra - Intratensão",
    "Emotividade",
    "Excitação - Inibição",
    "Impulsividade - Rigidez",
};

// Caption of an analysis type (1 to 6); empty for any other number.
QString NomeTipoDeAnalise(int tipo);

// Labels of the variables in a result row ("DPv") and in the list of
// variables a table cannot classify ("CL max").
QString NomeCurtoVariavel(TVariavelTetron variavel);
QString NomeLongoVariavel(TVariavelTetron variavel);

// Colours of the two hands: the non-dominant hand is red, the dominant blue.
QRgb CorDaMaoEsquerda(TMao maoDominante);
QRgb CorDaMaoDireita(TMao maoDominante);

// The quantitative result of an assessment: for one tetron table and one
// analysis type, one row per variable with each hand's measure and tetron,
// the variables the table cannot classify, and the result drawn as a header
// image and a data image.
//
// Order of use: montarCabecalho, montarListaDeVariaveis, then any number of
// definirTipoDeAnalise followed by plotarDados or buscarDado.
class TDiagnostico
{
public:
    static constexpr int ALTURA_CABECALHO = 85;
    // White after the +12 tick, before the 2-pixel frame, so that a point or
    // a run at +12 shows beside the frame. Small enough that the design width
    // 730 keeps its step of 15 pixels.
    static constexpr int FOLGA_DIREITA_ESCALA = 5;

    TDiagnostico();
    ~TDiagnostico();

    TDiagnostico(const TDiagnostico &) = delete;
    TDiagnostico &operator=(const TDiagnostico &) = delete;

    // Set by the caller before the header is drawn, and again by
    // montarListaDeVariaveis.
    TMao MaoDominante = TMao::Direita;

    // Draws the header into the image, whose width the caller gives; fixes
    // the column positions plotarDados uses. The image ends
    // FOLGA_DIREITA_ESCALA pixels after the last tick of the scale, so it may
    // come out narrower, never wider.
    void montarCabecalho(TImagemDiagnostico &imagem);
    // The examinee's dominant hand and the variables of every sub-test of
    // every sheet of its assessment.
    void montarListaDeVariaveis(TCandidato &candidato);
    // The rows of an analysis type (1 to 6; any other has none) against the
    // tetron table with the code, and the variables the table lacks.
    void definirTipoDeAnalise(int tipoAnalise, const QString &tabela);
    // Draws the rows right below the header; the image keeps its height.
    void plotarDados(TImagemDiagnostico &imagem);
    // Text `item` (0 to 5) of row `linha` (from 0).
    QString buscarDado(int linha, int item) const;
    // The tetron tables, as the business service keeps them.
    TTabelasTetrons &GetTabelasTetrons();

    // The first variable of the kind, sub-test and hand, rounded; false when
    // there is none or its value is NaN.
    bool buscarMedida(TVariavelTetron variavel, TTiposDeTeste tipoTeste, TSubTiposDeTeste subTipo, TMao mao,
                      int64_t &medida) const;
    // The tetron of the measure under the hand key; false, with the variable
    // added to TetronsNaoEncontrados, when the table has none.
    bool buscarTetron(const QString &tabela, TMao chaveMao, TVariavelTetron variavel, TTiposDeTeste tipoTeste,
                      TSubTiposDeTeste subTipo, int64_t medida, int &tetron);
    // Appends the row of one variable of one sub-test when a hand has a
    // measure and the table classifies it.
    void plotarTetron(int tipoAnalise, const QString &tabela, TVariavelTetron variavel, TTiposDeTeste tipoTeste,
                      TSubTiposDeTeste subTipo);
    void ApagarArrayTestes();

    int GetXDados() const { return FXDados; }
    int GetXTetronEsquerda() const { return FXTetronEsquerda; }
    int GetXFimEsquerda() const { return FXFimEsquerda; }
    int GetXInicioDireita() const { return FXInicioDireita; }
    int GetXTetronDireita() const { return FXTetronDireita; }
    int GetXGrafico() const { return FXGrafico; }
    // x of a tetron value, -12 to +12.
    int GetXEscala(int tetron) const;
    const RAreaImagem &GetAreaCabecalho() const { return FAreaCabecalho; }
    int GetQtdLinhas() const { return FQtdLinhas; }
    const std::vector<TLinhaDiagnostico> &GetLinhas() const { return FLinhas; }
    const TDiagnosticoVariaveis &GetVariaveis() const { return FVariaveis; }
    const QString &GetTetronsNaoEncontrados() const { return FTetronsNaoEncontrados; }

private:
    int FXDados = 0;
    int FXTetronEsquerda = 0;
    int FXFimEsquerda = 0;
    int FXInicioDireita = 0;
    int FXTetronDireita = 0;
    int FXGrafico = 0;
    std::array<int, 25> FXEscala{};
    RAreaImagem FAreaCabecalho;
    int FQtdLinhas = 0;
    std::vector<TLinhaDiagnostico> FLinhas;
    TDiagnosticoVariaveis FVariaveis;
    QString FTetronsNaoEncontrados;
};
