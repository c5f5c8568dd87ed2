#pragma once

// The line protocol between the program and its scanner helper
// (dorv-scanner). Every message is one line of ASCII ending in '\n'; a data
// message is followed by exactly the number of raw bytes it announces.
//
// Program to helper, on standard input:
//   CANCELAR            stop the scan at the next read (end of input does the same)
//
// Helper to program, on standard output:
//   DISPOSITIVO\t<name>\t<vendor>\t<model>\t<type>   one per device (command "listar")
//   FIM_LISTA                                        end of the device list
//   OPCAO <text>                                     what was set on the device, for the log; the
//                                                    text "resolucao x=<dpi> (<how>) y=<dpi> (<how>)"
//                                                    tells the frames' resolution and how it was found
//   PARAMETROS <format> <last frame 0|1> <bytes per line> <pixels per line> <lines> <depth> <x dpi> <y dpi>
//                                                    start of a frame; lines is -1 when unknown. Each
//                                                    dpi is the device's own resolution read back,
//                                                    else the frame's pixels over the scanned area in
//                                                    mm (whole dpi), else 0: unknown, never the dpi asked
//   DADOS <n>                                        n raw bytes of the frame follow
//   FIM_QUADRO                                       the device ended the frame
//   CONCLUIDO                                        every frame was read
//   CANCELADO                                        the scan stopped on a cancel
//   ERRO <SANE status> <step>                        the device refused or failed
//
// Commands: "dorv-scanner listar" and
//   "dorv-scanner digitalizar <device> <dpi> [<left> <top> <right> <bottom> in mm]"
// (without an area, the whole area the device offers).

namespace ProtocoloScanner {
inline constexpr const char *Dispositivo = "DISPOSITIVO";
inline constexpr const char *FimLista = "FIM_LISTA";
inline constexpr const char *Opcao = "OPCAO";
inline constexpr const char *OpcaoResolucao = "resolucao";
inline constexpr const char *Parametros = "PARAMETROS";
inline constexpr const char *Dados = "DADOS";
inline constexpr const char *FimQuadro = "FIM_QUADRO";
inline constexpr const char *Concluido = "CONCLUIDO";
inline constexpr const char *Cancelado = "CANCELADO";
inline constexpr const char *Erro = "ERRO";
inline constexpr const char *Cancelar = "CANCELAR";
inline constexpr const char *ComandoListar = "listar";
inline constexpr const char *ComandoDigitalizar = "digitalizar";
} // namespace ProtocoloScanner
