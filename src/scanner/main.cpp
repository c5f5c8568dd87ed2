// dorv-scanner: lists the SANE devices or reads one page from one of them,
// writing the line protocol of ProtocoloScanner.h on standard output. A line
// "CANCELAR" on standard input, or its end (the program went away), stops a
// scan at the next read.

#include "ProtocoloScanner.h"
#include "SessaoSane.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<bool> gCancelar{false};

void Escrever(const void *dados, size_t n)
{
    const char *p = static_cast<const char *>(dados);
    while (n > 0) {
        const ssize_t k = ::write(STDOUT_FILENO, p, n);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            std::_Exit(3); // nobody reads any more
        p += k;
        n -= static_cast<size_t>(k);
    }
}

void Linha(const std::string &texto)
{
    const std::string linha = texto + "\n";
    Escrever(linha.data(), linha.size());
}

// Tabs and line ends would break the line of a device.
std::string Campo(const char *texto)
{
    std::string s = texto != nullptr ? texto : "";
    for (char &c : s) {
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    }
    return s;
}

void OuvirEntrada()
{
    std::string linha;
    char c;
    for (;;) {
        const ssize_t k = ::read(STDIN_FILENO, &c, 1);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            break;
        if (c != '\n') {
            linha += c;
            continue;
        }
        if (linha == ProtocoloScanner::Cancelar)
            break;
        linha.clear();
    }
    gCancelar = true;
}

int Listar()
{
    const SANE_Device **lista = nullptr;
    const SANE_Status st = sane_get_devices(&lista, SANE_FALSE);
    if (st != SANE_STATUS_GOOD) {
        Linha(std::string(ProtocoloScanner::Erro) + " " + std::to_string(st) + " listar");
        return 1;
    }
    for (const SANE_Device **d = lista; *d != nullptr; ++d)
        Linha(std::string(ProtocoloScanner::Dispositivo) + "\t" + Campo((*d)->name) + "\t" + Campo((*d)->vendor) + "\t"
              + Campo((*d)->model) + "\t" + Campo((*d)->type));
    Linha(ProtocoloScanner::FimLista);
    return 0;
}

int Digitalizar(int argc, char **argv)
{
    const std::string dispositivo = argv[2];
    const double dpi = std::strtod(argv[3], nullptr);
    std::optional<TSessaoSane::RArea> area;
    if (argc >= 8)
        area = TSessaoSane::RArea{std::strtod(argv[4], nullptr), std::strtod(argv[5], nullptr), std::strtod(argv[6], nullptr),
                                  std::strtod(argv[7], nullptr)};

    TSessaoSane::RSaida saida;
    saida.Opcao = [](const std::string &texto) { Linha(std::string(ProtocoloScanner::Opcao) + " " + texto); };
    saida.Parametros = [](const SANE_Parameters &p, double xdpi, double ydpi) {
        char texto[200];
        std::snprintf(texto, sizeof texto, "%s %d %d %d %d %d %d %.4f %.4f", ProtocoloScanner::Parametros, p.format,
                      p.last_frame ? 1 : 0, p.bytes_per_line, p.pixels_per_line, p.lines, p.depth, xdpi, ydpi);
        Linha(texto);
    };
    saida.Dados = [](const SANE_Byte *dados, SANE_Int n) {
        Linha(std::string(ProtocoloScanner::Dados) + " " + std::to_string(n));
        Escrever(dados, static_cast<size_t>(n));
    };
    saida.FimQuadro = [] { Linha(ProtocoloScanner::FimQuadro); };

    TSessaoSane sessao(gCancelar);
    SANE_Status st = sessao.Abrir(dispositivo);
    std::string etapa = "abrir";
    if (st == SANE_STATUS_GOOD) {
        sessao.Configurar(dpi, area, saida);
        st = sessao.Digitalizar(saida, etapa);
    }
    // A cancel is answered once the device stopped; anything else at once,
    // before ending the session, where some drivers hang (the program ends
    // the helper when it does not go away by itself).
    if (st == SANE_STATUS_CANCELLED)
        sessao.Encerrar();
    if (st == SANE_STATUS_GOOD)
        Linha(ProtocoloScanner::Concluido);
    else if (st == SANE_STATUS_CANCELLED)
        Linha(ProtocoloScanner::Cancelado);
    else
        Linha(std::string(ProtocoloScanner::Erro) + " " + std::to_string(st) + " " + etapa);
    sessao.Encerrar();
    return st == SANE_STATUS_GOOD ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    // A page is megabytes: a larger pipe saves many round trips between the
    // helper and the program's event loop (best effort, Linux only).
#ifdef F_SETPIPE_SZ
    ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
#endif
    const bool listar = argc == 2 && std::strcmp(argv[1], ProtocoloScanner::ComandoListar) == 0;
    const bool digitalizar = (argc == 4 || argc == 8) && std::strcmp(argv[1], ProtocoloScanner::ComandoDigitalizar) == 0;
    if (!listar && !digitalizar) {
        std::fprintf(stderr, "uso: dorv-scanner listar | digitalizar <dispositivo> <dpi> [<esq> <topo> <dir> <fundo> mm]\n");
        return 2;
    }
    std::thread(OuvirEntrada).detach();

    SANE_Int versao = 0;
    const SANE_Status st = sane_init(&versao, nullptr);
    if (st != SANE_STATUS_GOOD) {
        Linha(std::string(ProtocoloScanner::Erro) + " " + std::to_string(st) + " iniciar");
        return 1;
    }
    const int resultado = listar ? Listar() : Digitalizar(argc, argv);
    sane_exit();
    return resultado;
}
