/*
 * Builds the QVT result. The measures of a candidate's sub-tests become the rows of an analysis
 * type, and each row gives, per hand, a measure and the tetron the business tables assign to it.
 * montarListaDeVariaveis gathers the measures and the dominant hand. definirTipoDeAnalise then
 * turns one type's fixed row list into text rows and records the rows no table covers.
 * montarCabecalho fixes the column positions and the -12 to +12 scale that GetXEscala and
 * plotarDados use, so it must run before them. Its hand colours read the dominant hand set by
 * montarListaDeVariaveis.
 */
#include "Diagnostico.h"

#include "Fontes.h"

#include "core/Exceptions.h"
#include "core/General.h"
#include "core/Logger.h"
#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/FolhaDeTeste.h"
#include "model/ModelExceptions.h"
#include "model/Teste.h"
#include "persistence/CodigosArmazenados.h"
#include "services/QVT2Business.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// One row of an analysis type: a variable of one sub-test.
struct RLinhaAnalise
{
    // Together with TipoTeste and SubTipo, this is the key buscarMedida and the tetron tables look
    // a row up by.
    TVariavelTetron Variavel;
    TTiposDeTeste TipoTeste;
    TSubTiposDeTeste SubTipo;
};

using V = TVariavelTetron;
using T = TTiposDeTeste;
using S = TSubTiposDeTeste;

// The rows of the analysis types 1 to 6, in the order they are shown.
const std::array<std::vector<RLinhaAnalise>, QTD_TIPOS_DE_ANALISE> kLinhasAnalise = {{
    // 1 Elação - Depressão
    {{V::DPv, T::Lineogramas, S::Verticais},
     {V::DPv, T::Escadas, S::Nenhum},
     {V::DPv, T::Circulos, S::Nenhum},
     {V::DPv, T::Cadeias, S::Ascendentes},
     {V::DPv, T::Us, S::Verticais}},
    // 2 Hetero - Auto - Agressividade
    {{V::DPs, T::Lineogramas, S::Sagitais},
     {V::DPs, T::ZigueZague, S::Egocifugo},
     {V::DPs, T::Cadeias, S::Egocifugo},
     {V::DPs, T::Paralelas, S::Egocifugo},
     {V::DPs, T::Us, S::Sagitais},
     {V::DSh, T::Lineogramas, S::Horizontais}},
    // 3 Extra - Intratensão
    {{V::DPh, T::Lineogramas, S::Horizontais},
     {V::DSs, T::Lineogramas, S::Sagitais},
     {V::DSs, T::ZigueZague, S::Egocifugo},
     {V::DSs, T::ZigueZague, S::Egocipeto},
     {V::DSs, T::Cadeias, S::Egocifugo},
     {V::DSs, T::Cadeias, S::Egocipeto},
     {V::DSs, T::Paralelas, S::Egocifugo},
     {V::DSs, T::Paralelas, S::Egocipeto},
     {V::DSs, T::Us, S::Sagitais}},
    // 4 Emotividade
    {{V::DSv, T::Lineogramas, S::Verticais},
     {V::DSv, T::Circulos, S::Nenhum},
     {V::DSv, T::Cadeias, S::Ascendentes},
     {V::DSv, T::Cadeias, S::Descendentes},
     {V::DSv, T::Us, S::Verticais}},
    // 5 Excitação - Inibição
    {{V::MCL, T::Lineogramas, S::Sagitais},
     {V::CLmax, T::ZigueZague, S::Egocifugo},
     {V::CLmin, T::ZigueZague, S::Egocifugo},
     {V::CLmax, T::ZigueZague, S::Egocipeto},
     {V::CLmin, T::ZigueZague, S::Egocipeto},
     {V::CLmax, T::Paralelas, S::Egocifugo},
     {V::CLmin, T::Paralelas, S::Egocifugo},
     {V::CLmax, T::Paralelas, S::Egocipeto},
     {V::CLmin, T::Paralelas, S::Egocipeto}},
    // 6 Impulsividade - Rigidez
    {{V::DifCL, T::ZigueZague, S::Egocifugo},
     {V::DifCL, T::ZigueZague, S::Egocipeto},
     {V::DifCL, T::Paralelas, S::Egocifugo},
     {V::DifCL, T::Paralelas, S::Egocipeto}},
}};

// Indexed by the TVariavelTetron value, so the order must follow that enumeration;
// NomeCurtoVariavel reads it with at(), which throws for a value past the tenth.
constexpr std::array<const char *, QTD_VARIAVEIS_TETRON> kNomesCurtos = {
    "Dif", "CLM", "CLm", "DPh", "DPs", "DPv", "DSh", "DSs", "DSv", "MCL",
};

// In this analysis type the test name is shown without its sub-type in brackets.
constexpr int kTipoAnaliseSemColchetes = 2;
constexpr QRgb kVermelho = 0xffff0000;
constexpr QRgb kAzul = 0xff0000ff;
// The images are laid out in screen pixels: 96 per inch.
constexpr int kPontosPorMetro = 3780;
// Space kept after the +12 tick; the header's width is cut so that it ends exactly there.
constexpr int kFolgaDireita = TDiagnostico::FOLGA_DIREITA_ESCALA;

// Rounds toward negative infinity, as every position after the two column
// fractions does.
int DivisaoPiso(int a, int b)
{
    // Plain integer division rounds toward zero: -3 / 2 gives -1 there but -2 here, which matters
    // when text is wider than its box.
    return static_cast<int>(std::floor(static_cast<double>(a) / b));
}

// Sized in logical pixels; with a device pixel ratio above 1 the image holds
// that many more pixels and a painter on it still draws in logical pixels,
// so the result stays sharp on a high-density screen.
QImage NovaImagem(int largura, int altura, qreal razao = 1.0)
{
    // Written as a negated comparison so that a NaN ratio also falls back to 1.
    if (!(razao > 0))
        razao = 1.0;
    // Negative sizes become 0 and each side is rounded up: 100 x 50 at ratio 1.5 gives 150 x 75
    // pixels, and a zero side gives a null image.
    QImage imagem(static_cast<int>(std::ceil(std::max(largura, 0) * razao)),
                  static_cast<int>(std::ceil(std::max(altura, 0) * razao)), QImage::Format_RGB32);
    imagem.setDevicePixelRatio(razao);
    // The resolution stays that of a logical pixel: fonts given in points keep
    // their logical size, and the ratio alone makes them finer.
    imagem.setDotsPerMeterX(kPontosPorMetro);
    imagem.setDotsPerMeterY(kPontosPorMetro);
    imagem.fill(Qt::white);
    return imagem;
}

// Text with its top-left corner at (x, topo).
void Texto(QPainter &p, int x, int topo, const QString &texto)
{
    // drawText takes the baseline, so the font's ascent is added to put the top of the text at
    // topo.
    p.drawText(x, topo + p.fontMetrics().ascent(), texto);
}

// Text centred in [x1, x2] x [y1, y2], the halves rounded down.
void TextoCentrado(QPainter &p, int x1, int x2, int y1, int y2, const QString &texto)
{
    const QFontMetrics fm = p.fontMetrics();
    // Example: a 100-pixel box and 37-pixel text give an offset of floor(63 / 2) = 31; text wider
    // than the box starts left of x1.
    Texto(p, x1 + DivisaoPiso(x2 - x1 - fm.horizontalAdvance(texto), 2), y1 + DivisaoPiso(y2 - y1 - fm.height(), 2),
          texto);
}

// Text centred horizontally in [x1, x2] with its top at topo.
void TextoCentradoNaLinha(QPainter &p, int x1, int x2, int topo, const QString &texto)
{
    Texto(p, x1 + DivisaoPiso(x2 - x1 - p.fontMetrics().horizontalAdvance(texto), 2), topo, texto);
}

void Caneta(QPainter &p, QRgb cor, int largura)
{
    // Square caps and mitred joins keep line ends and polyline corners sharp.
    p.setPen(QPen(QColor::fromRgb(cor), largura, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
}

// The thick frame around an image of width w and height h.
void Moldura(QPainter &p, int w, int h)
{
    // Each 2-pixel line is drawn one pixel in from the edge so that all of it falls within the
    // image.
    Caneta(p, 0xff000000, 2);
    p.drawLine(1, 0, 1, h);
    p.drawLine(w - 1, 0, w - 1, h);
    p.drawLine(0, 1, w, 1);
    p.drawLine(0, h - 1, w, h - 1);
    // Leaves a 1-pixel black pen, which the lines drawn after a frame rely on.
    Caneta(p, 0xff000000, 1);
}

} // namespace

QString NomeTipoDeAnalise(int tipo)
{
    // Types outside 1 to QTD_TIPOS_DE_ANALISE give an empty string.
    if (tipo < 1 || tipo > QTD_TIPOS_DE_ANALISE)
        return QString();
    return QString::fromUtf8(NOMES_TIPO_DE_ANALISE[static_cast<std::size_t>(tipo - 1)]);
}

QString NomeCurtoVariavel(TVariavelTetron variavel)
{
    return QString::fromUtf8(kNomesCurtos.at(static_cast<std::size_t>(variavel)));
}

QString NomeLongoVariavel(TVariavelTetron variavel)
{
    return NomeVariavelTetron(variavel);
}

QRgb CorDaMaoEsquerda(TMao maoDominante)
{
    // The dominant hand is blue and the other hand red: with Direita dominant the left hand is
    // red, and with Esquerda dominant it is blue.
    return maoDominante == TMao::Direita ? kVermelho : kAzul;
}

QRgb CorDaMaoDireita(TMao maoDominante)
{
    // Gives whichever of the two colours CorDaMaoEsquerda does not give for the same dominant
    // hand.
    return maoDominante == TMao::Direita ? kAzul : kVermelho;
}

TDiagnostico::TDiagnostico() = default;

TDiagnostico::~TDiagnostico()
{
    ApagarArrayTestes();
}

int TDiagnostico::GetXEscala(int tetron) const
{
    // The scale has 25 positions, tetrons -12 to +12 at indices 0 to 24; FXEscala holds them only
    // after montarCabecalho has run.
    DORV_ASSERT(tetron >= -12 && tetron <= 12, QStringLiteral("Tetron fora da escala (%1)").arg(tetron));
    return FXEscala[static_cast<std::size_t>(tetron + 12)];
}

void TDiagnostico::montarCabecalho(TImagemDiagnostico &imagem)
{
    VerificarAplicacaoGrafica();
    const int H = ALTURA_CABECALHO;
    const qreal razao = imagem.RazaoPixels;
    // The width comes from the image the caller supplies, measured in logical pixels.
    int W = static_cast<int>(std::lround(imagem.Imagem.width() / imagem.Imagem.devicePixelRatio()));
    QImage desenho = NovaImagem(W, H, razao);

    // The two column fractions are the only values rounded to nearest (a
    // half goes to the even neighbour).
    FXDados = static_cast<int>(std::nearbyint(W * 0.2));
    FXGrafico = FXDados + static_cast<int>(std::nearbyint(W * 0.3));
    // Example: W = 500 gives FXDados 100 and FXGrafico 250; if W - kFolgaDireita - 250 is 245, the
    // step is floor(245 / 24) = 10, so tetron -12 sits at 250 and +12 at 490.
    const int passo = DivisaoPiso(W - kFolgaDireita - FXGrafico, 24);
    for (int i = -12; i <= 12; ++i)
        FXEscala[static_cast<std::size_t>(i + 12)] = FXGrafico + (i + 12) * passo;

    {
        QPainter p(&desenho);
        Caneta(p, 0xff000000, 1);
        p.drawLine(FXDados, 0, FXDados, H);
        p.drawLine(FXGrafico, 0, FXGrafico, H);

        p.setFont(FonteArial(6));
        // A label goes on every fourth tetron (-12, -8, -4, 0, +4, +8 and +12), each with a
        // 5-pixel tick rising from the bottom edge.
        for (int i = -12; i <= 12; i += 4) {
            const int x = GetXEscala(i);
            p.drawLine(x, H, x, H - 5);
            // The default offset and the special cases below shift each label by its width to sit
            // on its tick; -12 starts right of its tick so it stays inside the frame, and +12 is
            // moved further left.
            int esquerda = x - 9;
            if (i == -12)
                esquerda = x + 2;
            else if (i == -8 || i == -4)
                esquerda = x - 6;
            else if (i == 0)
                esquerda = x - 4;
            else if (i == 12)
                esquerda = x - 22;
            // Only the 0 label is bold.
            p.setFont(FonteArial(6, i == 0));
            Texto(p, esquerda, H - 20, i > 0 ? QStringLiteral("+%1").arg(i) : QString::number(i));
        }
    }

    // The image ends a few pixels after the last tick.
    if (GetXEscala(12) + kFolgaDireita != W) {
        W = GetXEscala(12) + kFolgaDireita;
        // Because the step is rounded down, the new W is never larger than the old one, so the
        // copy crops the drawn image in device pixels; the ratio is then set again on the cropped
        // image.
        desenho = desenho.copy(0, 0, static_cast<int>(std::ceil(W * razao)), static_cast<int>(std::ceil(H * razao)));
        desenho.setDevicePixelRatio(razao);
    }

    // The frame and the remaining lines are drawn after the crop so that they follow the final
    // edges.
    QPainter p(&desenho);
    Moldura(p, W, H);

    // The header has three bands of H / 3 each: titles, hands, and the Medida/Tetron labels; the
    // band lines start at FXDados, leaving the QVT title column whole.
    const int F = H / 3;
    p.drawLine(FXDados, F, W, F);
    p.drawLine(FXDados, 2 * F, W, 2 * F);

    // A 4-pixel gap in the middle of the data column separates the left hand's cells from the
    // right hand's. Example: FXDados 100 and FXGrafico 250 give FXFimEsquerda 173, FXInicioDireita
    // 177, FXTetronEsquerda 136 and FXTetronDireita 213.
    FXFimEsquerda = DivisaoPiso(FXGrafico - FXDados, 2) + FXDados - 2;
    FXInicioDireita = FXFimEsquerda + 4;
    p.drawLine(FXFimEsquerda, F, FXFimEsquerda, H);
    p.drawLine(FXInicioDireita, F, FXInicioDireita, H);

    FXTetronEsquerda = DivisaoPiso(FXFimEsquerda - FXDados, 2) + FXDados;
    FXTetronDireita = DivisaoPiso(FXGrafico - FXInicioDireita, 2) + FXInicioDireita;
    p.drawLine(FXTetronEsquerda, 2 * F, FXTetronEsquerda, H);
    p.drawLine(FXTetronDireita, 2 * F, FXTetronDireita, H);

    // The zero line in the middle band splits the graph area between the two hands' labels.
    const int xZero = GetXEscala(0);
    p.drawLine(xZero, F, xZero, 2 * F);

    p.setPen(Qt::black);
    p.setFont(FonteArial(14, true));
    TextoCentrado(p, 0, FXDados, 0, H, QStringLiteral("QVT"));
    p.setFont(FonteArial(6, true));
    TextoCentrado(p, FXDados, FXGrafico, 0, F, QStringLiteral("DADOS QUANTITATIVOS"));
    TextoCentrado(p, FXGrafico, W, 0, F, QStringLiteral("GRÁFICOS"));

    p.setFont(FonteArial(6));
    p.setPen(QColor::fromRgb(kVermelho));
    TextoCentrado(p, FXGrafico, xZero, F, 2 * F, QStringLiteral("Mão Temperamental"));
    p.setPen(QColor::fromRgb(kAzul));
    TextoCentrado(p, xZero, W, F, 2 * F, QStringLiteral("Mão Reacional"));
    p.setPen(QColor::fromRgb(CorDaMaoEsquerda(MaoDominante)));
    TextoCentrado(p, FXDados, FXFimEsquerda, F, 2 * F, QStringLiteral("M.Esquerda"));
    p.setPen(QColor::fromRgb(CorDaMaoDireita(MaoDominante)));
    TextoCentrado(p, FXInicioDireita, FXGrafico, F, 2 * F, QStringLiteral("M.Direita"));
    p.setPen(Qt::black);
    TextoCentrado(p, FXDados, FXTetronEsquerda, 2 * F, H, QStringLiteral("Medida"));
    TextoCentrado(p, FXInicioDireita, FXTetronDireita, 2 * F, H, QStringLiteral("Medida"));
    TextoCentrado(p, FXTetronEsquerda, FXFimEsquerda, 2 * F, H, QStringLiteral("Tetron"));
    TextoCentrado(p, FXTetronDireita, FXGrafico, 2 * F, H, QStringLiteral("Tetron"));
    p.end();

    imagem.Imagem = desenho;
    // Stored as top, height, left and width; plotarDados places and sizes the data image from it.
    FAreaCabecalho = {imagem.Top, H, imagem.Left, W};
}

void TDiagnostico::montarListaDeVariaveis(TCandidato &candidato)
{
    // Set even when there is no evaluation; in that case the list stays empty.
    MaoDominante = candidato.GetMaoDominante();
    FVariaveis.clear();
    TAvaliacao *avaliacao = candidato.GetAvaliacao();
    if (!avaliacao)
        return;
    const TFolhasDeTeste &folhas = avaliacao->GetFolhasDeTeste();
    for (int f = 0; f < folhas.GetCount(); ++f) {
        const TTestes &testes = folhas.GetItems(f)->GetTestes();
        for (int t = 0; t < testes.GetCount(); ++t) {
            TTeste *teste = testes.GetItems(t);
            TVariaveisTeste variaveis;
            try {
                variaveis = teste->ListaVariaveis();
            } catch (const EAppBusinessException &e) {
                // A sub-test marked only in part cannot be measured; the
                // result goes on without it, as with any missing measure.
                TLogger::GetInstance().Warn(QStringLiteral("Medidas do teste %1 da mão %2 indisponíveis: %3")
                                                .arg(teste->GetNome(), NomeMao(teste->GetMao()), e.Message()));
                continue;
            }
            // Each measure is tagged with its sub-test's type, sub-type and hand, which are the
            // keys buscarMedida matches.
            for (const RVariavelTeste &v : variaveis)
                FVariaveis.push_back({v.Nome, v.Variavel, v.Valor, teste->GetTipoDeTeste(), teste->GetSubTipo(),
                                      teste->GetMao()});
        }
    }
}

void TDiagnostico::definirTipoDeAnalise(int tipoAnalise, const QString &tabela)
{
    // Rows and missing tetrons are reset before the range check, so an out-of-range type leaves an
    // empty result.
    FQtdLinhas = 0;
    ApagarArrayTestes();
    FTetronsNaoEncontrados.clear();
    if (tipoAnalise < 1 || tipoAnalise > QTD_TIPOS_DE_ANALISE)
        return;
    // Rows are appended in the order kLinhasAnalise lists them; a row with no measure or no tetron
    // adds nothing, so the count can be below the list's size.
    for (const RLinhaAnalise &l : kLinhasAnalise[static_cast<std::size_t>(tipoAnalise - 1)])
        plotarTetron(tipoAnalise, tabela, l.Variavel, l.TipoTeste, l.SubTipo);
}

bool TDiagnostico::buscarMedida(TVariavelTetron variavel, TTiposDeTeste tipoTeste, TSubTiposDeTeste subTipo, TMao mao,
                                int64_t &medida) const
{
    for (const RDiagosticoVariaveis &v : FVariaveis) {
        if (v.Variavel != variavel || v.TipoTeste != tipoTeste || v.SubTipo != subTipo || v.Mao != mao)
            continue;
        // Only the first match counts, even when it has no value.
        if (std::isnan(v.Valor))
            return false;
        medida = MyRound(v.Valor);
        return true;
    }
    return false;
}

bool TDiagnostico::buscarTetron(const QString &tabela, TMao chaveMao, TVariavelTetron variavel,
                                TTiposDeTeste tipoTeste, TSubTiposDeTeste subTipo, int64_t medida, int &tetron)
{
    // Far beyond every table's ranges; keeps an absurd measure from wrapping.
    const int64_t limitada = std::clamp<int64_t>(medida, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max());
    try {
        tetron = TQVT2Business::GetTetron(tabela, chaveMao, variavel, tipoTeste, subTipo,
                                          static_cast<int32_t>(limitada));
        return true;
    } catch (const ETetronNaoEncontrado &) {
        // Each missing entry is kept as the long variable name, a colon and the test name,
        // separated from earlier entries by " / ".
        if (!FTetronsNaoEncontrados.trimmed().isEmpty())
            FTetronsNaoEncontrados += QStringLiteral(" / ");
        FTetronsNaoEncontrados += NomeLongoVariavel(variavel) + QStringLiteral(": ") + NomeTeste(tipoTeste, subTipo);
        return false;
    }
}

void TDiagnostico::plotarTetron(int tipoAnalise, const QString &tabela, TVariavelTetron variavel,
                                TTiposDeTeste tipoTeste, TSubTiposDeTeste subTipo)
{
    int64_t medidaDireita = 0;
    int64_t medidaEsquerda = 0;
    // Both hands are looked up, and a row is made when at least one hand has a measure.
    const bool temDireita = buscarMedida(variavel, tipoTeste, subTipo, TMao::Direita, medidaDireita);
    const bool temEsquerda = buscarMedida(variavel, tipoTeste, subTipo, TMao::Esquerda, medidaEsquerda);
    if (!temDireita && !temEsquerda)
        return;

    // The tables know the dominant hand as Direita and the other as Esquerda.
    const TMao chaveDireita = MaoDominante;
    // Example: with Esquerda dominant, the right hand's measure is looked up under Esquerda and
    // the left hand's under Direita.
    const TMao chaveEsquerda = MaoDominante == TMao::Direita ? TMao::Esquerda : TMao::Direita;
    int tetronDireita = 0;
    int tetronEsquerda = 0;
    // A tetron missing for any measured hand drops the whole row; the right hand is tried first,
    // so when it fails, the left hand's miss is not recorded.
    if (temDireita && !buscarTetron(tabela, chaveDireita, variavel, tipoTeste, subTipo, medidaDireita, tetronDireita))
        return;
    if (temEsquerda
        && !buscarTetron(tabela, chaveEsquerda, variavel, tipoTeste, subTipo, medidaEsquerda, tetronEsquerda))
        return;

    TLinhaDiagnostico linha;
    linha[ITEM_VARIAVEL] = NomeCurtoVariavel(variavel) + QLatin1Char(':');
    // Brackets appear only for a test other than Us, Lineogramas, Escadas and Circulos, with a
    // sub-type other than Nenhum, outside analysis type 2.
    const bool semSubTipo = tipoTeste == TTiposDeTeste::Us || tipoTeste == TTiposDeTeste::Lineogramas
                            || tipoTeste == TTiposDeTeste::Escadas || tipoTeste == TTiposDeTeste::Circulos
                            || subTipo == TSubTiposDeTeste::Nenhum || tipoAnalise == kTipoAnaliseSemColchetes;
    linha[ITEM_TESTE] = NomeTipoDeTeste(tipoTeste);
    if (!semSubTipo)
        linha[ITEM_TESTE] += QStringLiteral(" [") + SubTiposDeTesteToStr(subTipo) + QLatin1Char(']');
    // A hand without a measure leaves both of its cells empty; plotarDados tests the measure cell
    // to decide whether to draw that hand.
    if (temEsquerda) {
        linha[ITEM_MEDIDA_ESQUERDA] = QString::number(medidaEsquerda);
        linha[ITEM_TETRON_ESQUERDA] = QString::number(tetronEsquerda);
    }
    if (temDireita) {
        linha[ITEM_MEDIDA_DIREITA] = QString::number(medidaDireita);
        linha[ITEM_TETRON_DIREITA] = QString::number(tetronDireita);
    }
    FLinhas.push_back(linha);
    // FQtdLinhas mirrors the number of rows.
    FQtdLinhas = static_cast<int>(FLinhas.size());
}

void TDiagnostico::plotarDados(TImagemDiagnostico &imagem)
{
    VerificarAplicacaoGrafica();
    // Uses the header's width and position, so montarCabecalho must have run first; the height is
    // that of the caller's image.
    const int W = FAreaCabecalho.Width;
    const int Hd = static_cast<int>(std::lround(imagem.Imagem.height() / imagem.Imagem.devicePixelRatio()));
    imagem.Left = FAreaCabecalho.Left;
    // Placed 2 pixels below the header.
    imagem.Top = FAreaCabecalho.Top + FAreaCabecalho.Height + 2;
    imagem.Visivel = true;
    QImage desenho = NovaImagem(W, Hd, imagem.RazaoPixels);
    // A zero height gives a null image, which is handed back as it is, with nothing drawn.
    if (desenho.isNull()) {
        imagem.Imagem = desenho;
        return;
    }

    QPainter p(&desenho);
    Caneta(p, 0xff000000, 1);
    for (int x : {FXDados, FXTetronEsquerda, FXFimEsquerda, FXInicioDireita, FXTetronDireita, FXGrafico})
        p.drawLine(x, 0, x, Hd);

    p.setFont(FonteArial(8));
    const QColor corEsquerda = QColor::fromRgb(CorDaMaoEsquerda(MaoDominante));
    const QColor corDireita = QColor::fromRgb(CorDaMaoDireita(MaoDominante));
    const int h = p.fontMetrics().height();
    QPolygon pontosEsquerda;
    QPolygon pontosDireita;
    int primeiraSeparacao = 0;
    int ultimaSeparacao = 0;
    for (int k = 0; k < static_cast<int>(FLinhas.size()); ++k) {
        const TLinhaDiagnostico &linha = FLinhas[static_cast<std::size_t>(k)];
        // Rows are 16 pixels apart and the first text top is at 16; each row's separator and
        // plotted points lie at t + h, the bottom of its text.
        const int t = 16 * (k + 1);
        // Reset to black on each row, since the previous row's hand branches leave a hand colour
        // set.
        p.setPen(Qt::black);
        Texto(p, 2, t, linha[ITEM_VARIAVEL]);
        Texto(p, 29, t, linha[ITEM_TESTE]);
        if (!linha[ITEM_MEDIDA_ESQUERDA].isEmpty()) {
            TextoCentradoNaLinha(p, FXDados, FXTetronEsquerda, t, linha[ITEM_MEDIDA_ESQUERDA]);
            p.setPen(corEsquerda);
            TextoCentradoNaLinha(p, FXTetronEsquerda, FXFimEsquerda, t, linha[ITEM_TETRON_ESQUERDA]);
            // toInt turns the stored tetron text back into the number, which GetXEscala asserts
            // lies within -12 to +12.
            pontosEsquerda << QPoint(GetXEscala(linha[ITEM_TETRON_ESQUERDA].toInt()), t + h);
        }
        if (!linha[ITEM_MEDIDA_DIREITA].isEmpty()) {
            p.setPen(Qt::black);
            TextoCentradoNaLinha(p, FXInicioDireita, FXTetronDireita, t, linha[ITEM_MEDIDA_DIREITA]);
            p.setPen(corDireita);
            TextoCentradoNaLinha(p, FXTetronDireita, FXGrafico, t, linha[ITEM_TETRON_DIREITA]);
            pontosDireita << QPoint(GetXEscala(linha[ITEM_TETRON_DIREITA].toInt()), t + h);
        }
        Caneta(p, 0xff000000, 1);
        // The separator skips the 4-pixel gap between the halves and leaves the variable and test
        // columns open.
        p.drawLine(FXDados, t + h, FXFimEsquerda, t + h);
        p.drawLine(FXInicioDireita, t + h, W, t + h);
        if (k == 0)
            primeiraSeparacao = t + h;
        ultimaSeparacao = t + h;
    }

    // The scale's gridlines run only from the first row's separator to the last; tetron 0 gets a
    // 2-pixel line.
    if (!FLinhas.empty()) {
        for (int i = -12; i <= 12; ++i) {
            Caneta(p, 0xff000000, i == 0 ? 2 : 1);
            p.drawLine(GetXEscala(i), primeiraSeparacao, GetXEscala(i), ultimaSeparacao);
        }
    }

    // Every value is a visible point on its line, joined to the next: a type
    // with one value still shows where it lies.
    const auto plotar = [&p](const QPolygon &pontos, const QColor &cor) {
        Caneta(p, cor.rgb(), 2);
        if (pontos.size() >= 2)
            p.drawPolyline(pontos);
        p.setBrush(cor);
        for (const QPoint &ponto : pontos)
            p.drawEllipse(ponto, 3, 3);
        p.setBrush(Qt::NoBrush);
    };
    // The right hand is drawn first, so the left hand's line and points lie on top where the two
    // cross.
    plotar(pontosDireita, corDireita);
    plotar(pontosEsquerda, corEsquerda);

    // The frame goes on last, over the ends of the lines.
    Moldura(p, W, Hd);
    p.end();
    imagem.Imagem = desenho;
}

QString TDiagnostico::buscarDado(int linha, int item) const
{
    // Both the row and the column are range-checked; each raises EListError with the bad index in
    // its message.
    if (linha < 0 || linha >= static_cast<int>(FLinhas.size()))
        throw EListError(QStringLiteral("Índice da lista fora dos limites (%1)").arg(linha));
    if (item < 0 || item >= static_cast<int>(TLinhaDiagnostico().size()))
        throw EListError(QStringLiteral("Índice da lista fora dos limites (%1)").arg(item));
    return FLinhas[static_cast<std::size_t>(linha)][static_cast<std::size_t>(item)];
}

TTabelasTetrons &TDiagnostico::GetTabelasTetrons()
{
    return TQVT2Business::GetAllTabelasTetrons();
}

void TDiagnostico::ApagarArrayTestes()
{
    // Also called from the destructor and from definirTipoDeAnalise.
    FLinhas.clear();
    FQtdLinhas = 0;
}
