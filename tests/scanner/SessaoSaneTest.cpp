/*
 * Tests how a scan's resolution is settled. A table of cases drives ResolucaoDoQuadro, which takes
 * a positive device value per axis, else whole dpi computed from the frame's pixels and the area
 * in millimetres, else 0. It also writes a text naming where each value came from. A second test
 * runs the dorv-scanner helper against the test SANE device from TSaneDeTeste, whose resolutions
 * come in steps of 100. It reads the helper's line protocol to check that the reported resolution
 * is the one the device took.
 */
#include "scanner/ProtocoloScanner.h"
#include "scanner/SessaoSane.h"
#include "ui/SaneDeTeste.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// One case: its name, what was read from the device, the frame's pixels per line and line count,
// the expected dpi per axis and the expected text.
struct RCasoResolucao
{
    const char *Nome;
    RLeituraResolucao Leitura;
    // A line count of -1 means the number of lines is unknown, which leaves y at 0.
    int PixelsPorLinha, Linhas;
    double XDpi, YDpi;
    std::string Texto;
};

} // namespace

// The device's own value wins over the area; the area gives whole dpi from
// the frame's pixels; what neither gives is 0.
TEST(ResolucaoDoQuadro, TakesTheDevicesValueElseTheAreaElseZero)
{
    // Worked numbers for the computed cases: 1753 pixels in 297 mm is 1753 / 297 × 25.4 ≈ 149.9,
    // so 150. 472 in 60 mm ≈ 199.8 gives 200, but 314 lines in 40 mm ≈ 199.4 gives 199. 300 lines
    // in 25.4 mm is exactly 300, and 325 pixels in 110 mm ≈ 75.05 gives 75.
    const RCasoResolucao casos[] = {
        {"the device's value, though the area says otherwise",
         {300.0, 300.0, "resolution", "resolution", 210.0, 297.0}, 1654, 2339, 300, 300,
         "resolucao x=300 (lida de resolution) y=300 (lida de resolution)"},
        {"separate axes, a fixed-point value kept as it is",
         {75.6, 1200.0, "x-resolution", "y-resolution", std::nullopt, std::nullopt}, 100, 100, 75.6, 1200,
         "resolucao x=75.6 (lida de x-resolution) y=1200 (lida de y-resolution)"},
        {"no resolution option: pixels over millimetres, to the nearest dpi",
         {std::nullopt, std::nullopt, "", "", 297.0, 297.0}, 1753, 1753, 150, 150,
         "resolucao x=150 (calculada: 1753 pixels em 297 mm) y=150 (calculada: 1753 linhas em 297 mm)"},
        {"a device that truncates its lines gives a dpi less on that axis",
         {std::nullopt, std::nullopt, "", "", 60.0, 40.0}, 472, 314, 200, 199,
         "resolucao x=200 (calculada: 472 pixels em 60 mm) y=199 (calculada: 314 linhas em 40 mm)"},
        {"one axis from the device, the other from the area",
         {600.0, std::nullopt, "x-resolution", "", 50.8, 25.4}, 1200, 300, 600, 300,
         "resolucao x=600 (lida de x-resolution) y=300 (calculada: 300 linhas em 25.4 mm)"},
        {"a device value of 0 is no value",
         {0.0, 0.0, "resolution", "resolution", 25.4, 25.4}, 100, 100, 100, 100,
         "resolucao x=100 (calculada: 100 pixels em 25.4 mm) y=100 (calculada: 100 linhas em 25.4 mm)"},
        {"unknown lines: y unknown",
         {std::nullopt, std::nullopt, "", "", 110.0, 297.0}, 325, -1, 75, 0,
         "resolucao x=75 (calculada: 325 pixels em 110 mm) y=0 (desconhecida: numero de linhas desconhecido)"},
        {"no option and no area in millimetres",
         {std::nullopt, std::nullopt, "", "", std::nullopt, std::nullopt}, 1753, 1753, 0, 0,
         "resolucao x=0 (desconhecida: sem opcao de resolucao nem area em mm) "
         "y=0 (desconhecida: sem opcao de resolucao nem area em mm)"},
        {"an empty or reversed area",
         {std::nullopt, std::nullopt, "", "", 0.0, -10.0}, 100, 100, 0, 0,
         "resolucao x=0 (desconhecida: area vazia) y=0 (desconhecida: area vazia)"},
    };
    // Every failure message names its case, so one broken case does not hide the others.
    for (const RCasoResolucao &c : casos) {
        const RResolucaoQuadro r = ResolucaoDoQuadro(c.Leitura, c.PixelsPorLinha, c.Linhas);
        EXPECT_DOUBLE_EQ(r.XDpi, c.XDpi) << c.Nome;
        EXPECT_DOUBLE_EQ(r.YDpi, c.YDpi) << c.Nome;
        EXPECT_EQ(r.Texto, c.Texto) << c.Nome;
    }
}

namespace {

// The text lines the helper wrote, without the frames' bytes.
QList<QByteArray> Linhas(const QByteArray &saida)
{
    // Text lines end with a newline, and text after the last newline is dropped.
    QList<QByteArray> linhas;
    qsizetype inicio = 0;
    while (inicio < saida.size()) {
        const qsizetype fim = saida.indexOf('\n', inicio);
        // No further newline: the rest is an unfinished line and is not kept.
        if (fim < 0)
            break;
        const QByteArray linha = saida.mid(inicio, fim - inicio);
        linhas << linha;
        inicio = fim + 1;
        // A data line is followed by raw frame bytes. Their count is parsed from the line after
        // its first six bytes, and that many bytes are skipped so the frame never shows up as
        // lines.
        if (linha.startsWith(QByteArray(ProtocoloScanner::Dados) + ' '))
            inicio += linha.mid(6).toLongLong();
    }
    return linhas;
}

QList<QByteArray> Digitalizar(const QStringList &argumentos)
{
    // The helper is looked for beside the test program and is given the scan command first, then
    // the arguments.
    QProcess auxiliar;
    auxiliar.start(QCoreApplication::applicationDirPath() + QStringLiteral("/dorv-scanner"),
                   QStringList{QString::fromLatin1(ProtocoloScanner::ComandoDigitalizar)} + argumentos);
    // Waits up to a minute; a timeout is recorded as a failure, and whatever output exists is
    // still parsed.
    EXPECT_TRUE(auxiliar.waitForFinished(60000));
    return Linhas(auxiliar.readAllStandardOutput());
}

} // namespace

// A device that offers only hundreds of dpi takes 200 for the 150 asked: the
// helper reports and logs the 200 it read back, and the frame's pixels agree.
TEST(DorvScanner, ReportsTheResolutionTheDeviceTookNotTheOneAsked)
{
    // Resolutions from 100 to 600 in steps of 100, so the 150 asked for cannot be set exactly.
    TSaneDeTeste sane({{QStringLiteral("resolution_min"), QStringLiteral("100.0")},
                       {QStringLiteral("resolution_max"), QStringLiteral("600.0")},
                       {QStringLiteral("resolution_quant"), QStringLiteral("100.0")}});
    // Device test:0, 150 dpi asked, and the area from (0, 0) to (60, 40).
    const QList<QByteArray> linhas = Digitalizar({QStringLiteral("test:0"), QStringLiteral("150"), QStringLiteral("0"),
                                                  QStringLiteral("0"), QStringLiteral("60"), QStringLiteral("40")});
    ASSERT_FALSE(linhas.isEmpty());
    // The last line must be the completion line, so the scan ran to its end.
    EXPECT_EQ(linhas.last(), ProtocoloScanner::Concluido);
    EXPECT_TRUE(linhas.contains("OPCAO resolucao x=200 (lida de resolution) y=200 (lida de resolution)"))
        << linhas.join('\n').toStdString();
    // Only the last parameters line is kept, split on spaces.
    QList<QByteArray> parametros;
    for (const QByteArray &l : linhas) {
        if (l.startsWith(QByteArray(ProtocoloScanner::Parametros) + ' '))
            parametros = l.split(' ');
    }
    // Nine fields are needed for the indexes 4, 5, 7 and 8 below.
    ASSERT_EQ(parametros.size(), 9);
    // At 200 dpi, 60 mm is 60 / 25.4 × 200 ≈ 472.4, so 472 pixels after the cast truncates, and 40
    // mm ≈ 314.96 lines, so 314. These match the truncated case in the table above.
    EXPECT_EQ(parametros[4].toInt(), static_cast<int>(60 / 25.4 * 200)); // pixels per line
    EXPECT_EQ(parametros[5].toInt(), static_cast<int>(40 / 25.4 * 200)); // lines
    EXPECT_DOUBLE_EQ(parametros[7].toDouble(), 200);
    EXPECT_DOUBLE_EQ(parametros[8].toDouble(), 200);
}
