/*
 * Drives one SANE device for the scanner helper. After Abrir, Configurar sets the scan mode,
 * preview, depth, resolution, area, brightness and contrast, then reads back into FLeitura the
 * resolution and area the device actually holds. Digitalizar then loops over frames: each
 * sane_start, sane_get_parameters and sane_read round is reported through RSaida as parameters,
 * data and frame end. The resolution sent with each frame comes from ResolucaoDoQuadro, using
 * FLeitura and the frame's pixel counts. The shared atomic flag FCancelar is polled before each
 * step. Encerrar, also run by the destructor, cancels a started scan and closes the handle.
 */
#include "SessaoSane.h"

#include "ProtocoloScanner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <strings.h>
#include <vector>

namespace {

// FIXED options hold SANE's 16.16 fixed-point words. INT and BOOL words are taken as plain
// integers.
double ParaDouble(const SANE_Option_Descriptor &d, SANE_Word w)
{
    return d.type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : static_cast<double>(w);
}

SANE_Word ParaWord(const SANE_Option_Descriptor &d, double v)
{
    // lround gives the nearest integer for INT options: 299.6 becomes 300.
    return d.type == SANE_TYPE_FIXED ? SANE_FIX(v) : static_cast<SANE_Word>(std::lround(v));
}

// Case-insensitive substring test, used to recognise scan-mode names.
bool Contem(const char *texto, const char *parte)
{
    const size_t n = std::strlen(parte);
    for (const char *p = texto; *p; ++p) {
        if (strncasecmp(p, parte, n) == 0)
            return true;
    }
    return false;
}

std::string Numero(double v)
{
    char texto[32];
    // %g prints 300 rather than 300.000000, and keeps fractions such as 215.9.
    std::snprintf(texto, sizeof texto, "%g", v);
    return texto;
}

// One axis of a frame, and how it was found.
double Eixo(const char *eixo, const std::optional<double> &lida, const std::string &opcao,
            const std::optional<double> &mm, int pixels, const char *contagem, std::string &texto)
{
    // Appends " x=…" or " y=…" to texto. A value the device read back wins. Otherwise pixels ×
    // 25.4 / mm is rounded to whole dpi. Otherwise the result is 0, with the reason.
    texto += std::string(" ") + eixo + "=";
    if (lida && std::isfinite(*lida) && *lida > 0) {
        texto += Numero(*lida) + " (lida de " + opcao + ")";
        return *lida;
    }
    if (mm && std::isfinite(*mm) && *mm > 0 && pixels > 0) {
        // Example: 2480 pixels over 210 mm gives round(299.96) = 300.
        const double dpi = std::round(pixels * 25.4 / *mm);
        texto += Numero(dpi) + " (calculada: " + std::to_string(pixels) + " " + contagem + " em " + Numero(*mm) + " mm)";
        return dpi;
    }
    texto += "0 (desconhecida: ";
    // The reason is one of three: no area in mm, an unknown pixel count (lines is -1 when the
    // device does not say), or a zero or negative extent.
    if (!mm)
        texto += "sem opcao de resolucao nem area em mm)";
    else if (pixels <= 0)
        texto += std::string("numero de ") + contagem + " desconhecido)";
    else
        texto += "area vazia)";
    return 0;
}

} // namespace

RResolucaoQuadro ResolucaoDoQuadro(const RLeituraResolucao &leitura, int pixelsPorLinha, int linhas)
{
    RResolucaoQuadro r;
    // Texto starts with the protocol's resolution word, and the x part and then the y part are
    // appended to it, making the OPCAO text the protocol describes.
    r.Texto = ProtocoloScanner::OpcaoResolucao;
    r.XDpi = Eixo("x", leitura.XDpi, leitura.OpcaoX, leitura.LarguraMm, pixelsPorLinha, "pixels", r.Texto);
    r.YDpi = Eixo("y", leitura.YDpi, leitura.OpcaoY, leitura.AlturaMm, linhas, "linhas", r.Texto);
    return r;
}

const char *TextoStatus(SANE_Status status)
{
    return sane_strstatus(status);
}

// Only a reference to the flag is kept, so the flag must outlive the session.
TSessaoSane::TSessaoSane(const std::atomic<bool> &cancelar) : FCancelar(cancelar) {}

TSessaoSane::~TSessaoSane()
{
    Encerrar();
}

void TSessaoSane::Encerrar()
{
    // A second call, or a call before a successful Abrir, finds FHandle null and does nothing.
    if (FHandle == nullptr)
        return;
    // Ends the page on the device (needed after a complete scan as well).
    if (FIniciada)
        sane_cancel(FHandle);
    sane_close(FHandle);
    FHandle = nullptr;
}

SANE_Status TSessaoSane::Abrir(const std::string &dispositivo)
{
    // On success, FHandle holds the handle that every other method uses.
    return sane_open(dispositivo.c_str(), &FHandle);
}

const SANE_Option_Descriptor *TSessaoSane::Descritor(int indice) const
{
    // Index 0 is the option count and -1 means not found, so both give null.
    return indice > 0 ? sane_get_option_descriptor(FHandle, indice) : nullptr;
}

int TSessaoSane::Indice(const char *nome) const
{
    // Option 0 holds the number of options, itself included, so the search runs from 1.
    SANE_Int quantidade = 0;
    if (sane_control_option(FHandle, 0, SANE_ACTION_GET_VALUE, &quantidade, nullptr) != SANE_STATUS_GOOD)
        return -1;
    for (int i = 1; i < quantidade; ++i) {
        const SANE_Option_Descriptor *d = sane_get_option_descriptor(FHandle, i);
        // An option that is found but inactive counts as missing.
        if (d != nullptr && d->name != nullptr && std::strcmp(d->name, nome) == 0)
            return SANE_OPTION_IS_ACTIVE(d->cap) ? i : -1;
    }
    return -1;
}

bool TSessaoSane::DefinirTexto(const char *nome, const std::function<const char *(const SANE_String_Const *)> &escolher,
                               const RSaida &saida)
{
    const int i = Indice(nome);
    const SANE_Option_Descriptor *d = Descritor(i);
    // Only a settable string option with a string list is set. The callback picks one entry from
    // that list, or returns null to leave the option alone.
    if (d == nullptr || d->type != SANE_TYPE_STRING || !SANE_OPTION_IS_SETTABLE(d->cap)
        || d->constraint_type != SANE_CONSTRAINT_STRING_LIST)
        return false;
    const char *valor = escolher(d->constraint.string_list);
    if (valor == nullptr)
        return false;
    // The buffer is zero-filled and at least as large as both the option and the value, so the
    // value stays terminated.
    std::vector<char> buffer(std::max<size_t>(d->size, std::strlen(valor) + 1), 0);
    std::memcpy(buffer.data(), valor, std::strlen(valor));
    const SANE_Status st = sane_control_option(FHandle, i, SANE_ACTION_SET_VALUE, buffer.data(), nullptr);
    // Every attempt is logged as name=value, with the status text when the device refused it.
    saida.Opcao(std::string(nome) + "=" + valor + (st == SANE_STATUS_GOOD ? "" : std::string(" (") + TextoStatus(st) + ")"));
    return st == SANE_STATUS_GOOD;
}

std::optional<double> TSessaoSane::LerNumero(const char *nome, SANE_Unit *unidade) const
{
    const int i = Indice(nome);
    const SANE_Option_Descriptor *d = Descritor(i);
    // Only single-word INT or FIXED options are read; arrays are refused.
    if (d == nullptr || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) || d->size != sizeof(SANE_Word))
        return std::nullopt;
    SANE_Word w = 0;
    if (sane_control_option(FHandle, i, SANE_ACTION_GET_VALUE, &w, nullptr) != SANE_STATUS_GOOD)
        return std::nullopt;
    if (unidade != nullptr)
        *unidade = d->unit;
    return ParaDouble(*d, w);
}

std::optional<std::pair<double, double>> TSessaoSane::Faixa(const char *nome) const
{
    const SANE_Option_Descriptor *d = Descritor(Indice(nome));
    if (d == nullptr || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED))
        return std::nullopt;
    // A range constraint gives its min and max directly.
    if (d->constraint_type == SANE_CONSTRAINT_RANGE)
        return std::make_pair(ParaDouble(*d, d->constraint.range->min), ParaDouble(*d, d->constraint.range->max));
    // In a word list, element 0 is the count and the entries follow from index 1. The range runs
    // from the smallest entry to the largest.
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list[0] > 0) {
        double menor = ParaDouble(*d, d->constraint.word_list[1]), maior = menor;
        for (SANE_Word k = 1; k <= d->constraint.word_list[0]; ++k) {
            menor = std::min(menor, ParaDouble(*d, d->constraint.word_list[k]));
            maior = std::max(maior, ParaDouble(*d, d->constraint.word_list[k]));
        }
        return std::make_pair(menor, maior);
    }
    return std::nullopt;
}

bool TSessaoSane::DefinirNumero(const char *nome, double valor, const RSaida &saida)
{
    const int i = Indice(nome);
    const SANE_Option_Descriptor *d = Descritor(i);
    // BOOL is accepted as well, so preview can be switched off with 0.
    if (d == nullptr || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED && d->type != SANE_TYPE_BOOL)
        || d->size != sizeof(SANE_Word) || !SANE_OPTION_IS_SETTABLE(d->cap))
        return false;
    double escolhido = valor;
    if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
        const double min = ParaDouble(*d, d->constraint.range->min), max = ParaDouble(*d, d->constraint.range->max);
        const double quant = ParaDouble(*d, d->constraint.range->quant);
        // Range constraint: the value is clamped, then snapped to the step counted from min.
        // Example: min 50, max 1200, step 25, asked 310: 50 + round(260 / 25) × 25 = 300.
        escolhido = std::clamp(valor, min, max);
        if (quant > 0)
            escolhido = std::clamp(min + std::round((escolhido - min) / quant) * quant, min, max);
    } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list[0] > 0) {
        // Word-list constraint: the entry nearest the asked value is chosen. On a tie the earlier
        // entry stays, because the comparison is strict.
        escolhido = ParaDouble(*d, d->constraint.word_list[1]);
        for (SANE_Word k = 1; k <= d->constraint.word_list[0]; ++k) {
            const double v = ParaDouble(*d, d->constraint.word_list[k]);
            if (std::abs(v - valor) < std::abs(escolhido - valor))
                escolhido = v;
        }
    }
    SANE_Word w = ParaWord(*d, escolhido);
    const SANE_Status st = sane_control_option(FHandle, i, SANE_ACTION_SET_VALUE, &w, nullptr);
    char texto[160];
    std::snprintf(texto, sizeof texto, "%s=%g%s%s", nome, escolhido, st == SANE_STATUS_GOOD ? "" : " ",
                  st == SANE_STATUS_GOOD ? "" : TextoStatus(st));
    saida.Opcao(texto);
    return st == SANE_STATUS_GOOD;
}

void TSessaoSane::Configurar(double dpi, const std::optional<RArea> &area, const RSaida &saida)
{
    // The mode first: it may change the resolutions and the area offered.
    DefinirTexto(SANE_NAME_SCAN_MODE, [](const SANE_String_Const *lista) -> const char * {
        // Tries the exact colour mode name first, then any name containing color or colour that is
        // neither lineart nor halftone. When none matches, the mode is left as it is.
        for (const SANE_String_Const *p = lista; *p; ++p) {
            if (std::strcmp(*p, SANE_VALUE_SCAN_MODE_COLOR) == 0)
                return *p;
        }
        for (const SANE_String_Const *p = lista; *p; ++p) {
            if ((Contem(*p, "color") || Contem(*p, "colour")) && !Contem(*p, "lineart") && !Contem(*p, "halftone"))
                return *p;
        }
        return nullptr;
    }, saida);
    // Preview off.
    DefinirNumero(SANE_NAME_PREVIEW, 0, saida);
    // Depth is set to 8 only when the device's word list offers 8.
    if (const SANE_Option_Descriptor *d = Descritor(Indice(SANE_NAME_BIT_DEPTH));
        d != nullptr && d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        for (SANE_Word k = 1; k <= d->constraint.word_list[0]; ++k) {
            if (d->constraint.word_list[k] == 8)
                DefinirNumero(SANE_NAME_BIT_DEPTH, 8, saida);
        }
    }

    // A single shared resolution option is tried first. Without it, x and y are set separately.
    // When the shared one took and a y option also exists, y is set too.
    if (!DefinirNumero(SANE_NAME_SCAN_RESOLUTION, dpi, saida)) {
        DefinirNumero(SANE_NAME_SCAN_X_RESOLUTION, dpi, saida);
        DefinirNumero(SANE_NAME_SCAN_Y_RESOLUTION, dpi, saida);
    } else if (Indice(SANE_NAME_SCAN_Y_RESOLUTION) > 0) {
        DefinirNumero(SANE_NAME_SCAN_Y_RESOLUTION, dpi, saida);
    }
    // The whole area: some devices start with a part of it.
    struct RCanto { const char *Nome; bool Maximo; double Valor; };
    // Given an area, only corner options measured in mm take its values. Otherwise, or for corners
    // in pixel units, the top-left corners get their range minimum and the bottom-right corners
    // their maximum.
    const RCanto cantos[] = {
        {SANE_NAME_SCAN_TL_X, false, area ? area->Esquerda : 0}, {SANE_NAME_SCAN_TL_Y, false, area ? area->Topo : 0},
        {SANE_NAME_SCAN_BR_X, true, area ? area->Direita : 0}, {SANE_NAME_SCAN_BR_Y, true, area ? area->Fundo : 0}};
    for (const RCanto &c : cantos) {
        const std::optional<std::pair<double, double>> faixa = Faixa(c.Nome);
        if (!faixa)
            continue;
        double valor = c.Maximo ? faixa->second : faixa->first;
        const SANE_Option_Descriptor *d = Descritor(Indice(c.Nome));
        if (area && d != nullptr && d->unit == SANE_UNIT_MM)
            valor = c.Valor;
        DefinirNumero(c.Nome, valor, saida);
    }

    // Brightness and contrast go to 0 when their range holds 0, otherwise to its middle. -100..100
    // gives 0; 1..100 gives 50.5 before DefinirNumero rounds or snaps it.
    for (const char *nome : {SANE_NAME_BRIGHTNESS, SANE_NAME_CONTRAST}) {
        if (const std::optional<std::pair<double, double>> faixa = Faixa(nome)) {
            const bool temZero = faixa->first <= 0 && faixa->second >= 0;
            DefinirNumero(nome, temZero ? 0 : (faixa->first + faixa->second) / 2, saida);
        }
    }

    // What the device took, which may differ from what was asked (a driver
    // rounds, or has no resolution option at all): read back last, since
    // setting one option may move another.
    FLeitura = {};
    // The first listed option with a positive value wins. x prefers the x option over the shared
    // one, and y likewise.
    const auto resolucao = [this](std::initializer_list<const char *> nomes, std::optional<double> &valor,
                                  std::string &opcao) {
        for (const char *nome : nomes) {
            if (const std::optional<double> v = LerNumero(nome); v && *v > 0) {
                valor = v;
                opcao = nome;
                return;
            }
        }
    };
    resolucao({SANE_NAME_SCAN_X_RESOLUTION, SANE_NAME_SCAN_RESOLUTION}, FLeitura.XDpi, FLeitura.OpcaoX);
    resolucao({SANE_NAME_SCAN_Y_RESOLUTION, SANE_NAME_SCAN_RESOLUTION}, FLeitura.YDpi, FLeitura.OpcaoY);
    // An area in pixels says nothing of the resolution.
    const auto mm = [this](const char *nome) -> std::optional<double> {
        SANE_Unit unidade = SANE_UNIT_NONE;
        const std::optional<double> valor = LerNumero(nome, &unidade);
        return unidade == SANE_UNIT_MM ? valor : std::nullopt;
    };
    const std::optional<double> esquerda = mm(SANE_NAME_SCAN_TL_X), topo = mm(SANE_NAME_SCAN_TL_Y);
    const std::optional<double> direita = mm(SANE_NAME_SCAN_BR_X), fundo = mm(SANE_NAME_SCAN_BR_Y);
    // Width and height are set only when both of their corners are in mm: 0 and 215.9 give 215.9.
    if (esquerda && direita)
        FLeitura.LarguraMm = *direita - *esquerda;
    if (topo && fundo)
        FLeitura.AlturaMm = *fundo - *topo;
}

SANE_Status TSessaoSane::Digitalizar(const RSaida &saida, std::string &etapa)
{
    // Errors return at once: the caller reports them before ending the
    // session, since ending it is where some drivers hang.
    std::vector<SANE_Byte> buffer(64 * 1024);
    std::string ultimaResolucao;
    for (;;) {
        // Checked before every frame.
        if (FCancelar)
            return SANE_STATUS_CANCELLED;
        etapa = "iniciar";
        // Set before sane_start, so Encerrar calls sane_cancel even when starting fails.
        FIniciada = true;
        SANE_Status st = sane_start(FHandle);
        // A failure that follows a cancel is reported as a cancel.
        if (st != SANE_STATUS_GOOD)
            return FCancelar ? SANE_STATUS_CANCELLED : st;
        SANE_Parameters p;
        etapa = "parametros";
        st = sane_get_parameters(FHandle, &p);
        if (st != SANE_STATUS_GOOD)
            return FCancelar ? SANE_STATUS_CANCELLED : st;
        // The frame's own pixels, known only now, may be what gives the
        // resolution; the log gets it once, not once per colour pass.
        const RResolucaoQuadro resolucao = ResolucaoDoQuadro(FLeitura, p.pixels_per_line, p.lines);
        // Compared with the last text sent, so multi-pass scans with the same result log it only
        // once.
        if (resolucao.Texto != ultimaResolucao) {
            saida.Opcao(resolucao.Texto);
            ultimaResolucao = resolucao.Texto;
        }
        saida.Parametros(p, resolucao.XDpi, resolucao.YDpi);
        etapa = "ler";
        for (;;) {
            if (FCancelar)
                return SANE_STATUS_CANCELLED;
            SANE_Int lidos = 0;
            st = sane_read(FHandle, buffer.data(), static_cast<SANE_Int>(buffer.size()), &lidos);
            // Bytes are passed on before the status is checked, so data delivered together with
            // EOF or an error is still sent.
            if (lidos > 0)
                saida.Dados(buffer.data(), lidos);
            if (st == SANE_STATUS_EOF)
                break;
            if (st != SANE_STATUS_GOOD)
                return FCancelar ? SANE_STATUS_CANCELLED : st;
        }
        // A cancel may end the read with a normal end and part of a page.
        if (FCancelar)
            return SANE_STATUS_CANCELLED;
        saida.FimQuadro();
        // Frames that are not the last (separate colour passes) loop back to sane_start for the
        // next frame.
        if (p.last_frame)
            return SANE_STATUS_GOOD;
    }
}
