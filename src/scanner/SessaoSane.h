#pragma once

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>

// What the device says of the resolution and of the area it scans, read back
// once every option is set.
struct RLeituraResolucao
{
    std::optional<double> XDpi, YDpi;       // the device's own resolution options
    std::string OpcaoX, OpcaoY;             // the options they came from, for the log
    std::optional<double> LarguraMm, AlturaMm; // the area, only when given in millimetres
};

// The resolution of one frame: per axis the device's own value, else the
// frame's pixels over the area's millimetres (whole dpi), else 0 (unknown).
// Texto says which, for the log.
struct RResolucaoQuadro
{
    double XDpi = 0, YDpi = 0;
    std::string Texto;
};
RResolucaoQuadro ResolucaoDoQuadro(const RLeituraResolucao &leitura, int pixelsPorLinha, int linhas);

// One device opened through SANE, set up for a sheet and read frame by
// frame. Everything runs on the calling thread: the driver is never touched
// from another one (an asynchronous sane_cancel can hang some backends), a
// cancel is only a flag looked at between two reads.
class TSessaoSane
{
public:
    // Where the data and the notes go (the protocol writer).
    struct RSaida
    {
        std::function<void(const std::string &)> Opcao;
        std::function<void(const SANE_Parameters &, double xdpi, double ydpi)> Parametros;
        std::function<void(const SANE_Byte *, SANE_Int)> Dados;
        std::function<void()> FimQuadro;
    };

    struct RArea
    {
        double Esquerda, Topo, Direita, Fundo; // millimetres
    };

    explicit TSessaoSane(const std::atomic<bool> &cancelar);
    ~TSessaoSane();

    SANE_Status Abrir(const std::string &dispositivo);
    // Colour, the resolution (mode first, then the resolution), the area
    // (the device's whole area when none is given), neutral brightness and
    // contrast, no preview; then reads back the resolution and the area the
    // device took.
    void Configurar(double dpi, const std::optional<RArea> &area, const RSaida &saida);
    // Reads every frame of one page. SANE_STATUS_CANCELLED when the flag was
    // raised, whatever the driver answered.
    SANE_Status Digitalizar(const RSaida &saida, std::string &etapa);
    // Cancels the page on the device and closes it.
    void Encerrar();

private:
    int Indice(const char *nome) const;
    const SANE_Option_Descriptor *Descritor(int indice) const;
    bool DefinirTexto(const char *nome, const std::function<const char *(const SANE_String_Const *)> &escolher,
                      const RSaida &saida);
    std::optional<double> LerNumero(const char *nome, SANE_Unit *unidade = nullptr) const;
    // Sets a numeric option to the allowed value nearest to the one asked.
    bool DefinirNumero(const char *nome, double valor, const RSaida &saida);
    std::optional<std::pair<double, double>> Faixa(const char *nome) const;

    const std::atomic<bool> &FCancelar;
    SANE_Handle FHandle = nullptr;
    bool FIniciada = false;
    RLeituraResolucao FLeitura;
};

// The text of a status, for the log.
const char *TextoStatus(SANE_Status status);
