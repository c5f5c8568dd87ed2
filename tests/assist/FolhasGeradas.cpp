/*
 * Turns a folder of generated sheets into test cases. For each JPEG, a JSON file with the same
 * base name gives the sheet's dpi and its sub-tests. Each sub-test's area is cut from the
 * greyscale sheet; for left-hand stairs and circles the cut is turned 180°, and the truth marks
 * are mapped into the cut's pixels to match. CasosGerados runs the generator once into a folder
 * named by seed, dpi and look, and then reads that folder through CasosDaPasta. DistanciaMm
 * compares a proposal with the truth point by point in millimetres.
 */
#include "FolhasGeradas.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace assist;

namespace {

TTipo Tipo(const QString &codigo)
{
    static const QMap<QString, TTipo> kTipos = {
        {QStringLiteral("UU"), TTipo::Us},          {QStringLiteral("PP"), TTipo::Paralelas},
        {QStringLiteral("ZZ"), TTipo::ZigueZague},  {QStringLiteral("LG"), TTipo::Lineogramas},
        {QStringLiteral("ES"), TTipo::Escadas},     {QStringLiteral("CI"), TTipo::Circulos},
        {QStringLiteral("CA"), TTipo::Cadeias}};
    // An unknown code yields a value-initialised TTipo, which is the enum's zero value.
    return kTipos.value(codigo);
}

TSubTipo SubTipo(const QString &codigo)
{
    static const QMap<QString, TSubTipo> kSubtipos = {
        {QStringLiteral("NE"), TSubTipo::Nenhum},      {QStringLiteral("VE"), TSubTipo::Verticais},
        {QStringLiteral("HO"), TSubTipo::Horizontais}, {QStringLiteral("SA"), TSubTipo::Sagitais},
        {QStringLiteral("EF"), TSubTipo::Egocifugo},   {QStringLiteral("EP"), TSubTipo::Egocipeto},
        {QStringLiteral("AC"), TSubTipo::Ascendentes}, {QStringLiteral("DC"), TSubTipo::Descendentes}};
    return kSubtipos.value(codigo, TSubTipo::Nenhum);
}

} // namespace

TPedido RCasoAssist::Pedido() const
{
    TPedido p;
    // The request points into Area's pixel data, so the case must stay alive and unchanged while
    // the request is used.
    p.Imagem = {Area.width(), Area.height(), Area.bytesPerLine(), Area.constBits()};
    p.DpiX = p.DpiY = Dpi;
    p.Tipo = Tipo;
    p.SubTipo = SubTipo;
    p.Mao = Mao;
    return p;
}

std::vector<RCasoAssist> CasosDaPasta(const QString &pasta)
{
    std::vector<RCasoAssist> casos;
    // Sorting by name keeps the order of the cases the same from run to run.
    const QStringList imagens = QDir(pasta).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    for (const QString &nome : imagens) {
        // Dropping the last four characters removes ".jpg", so "f.jpg" pairs with "f.json".
        QFile json(pasta + QLatin1Char('/') + nome.left(nome.size() - 4) + QStringLiteral(".json"));
        if (!json.open(QIODevice::ReadOnly)) {
            // A sheet without truth records a non-fatal failure and is skipped.
            ADD_FAILURE() << "sem verdade: " << nome.toStdString();
            continue;
        }
        const QJsonObject verdade = QJsonDocument::fromJson(json.readAll()).object();
        const QImage folha = QImage(pasta + QLatin1Char('/') + nome).convertToFormat(QImage::Format_Grayscale8);
        // Only the first dpi value is read; Pedido uses it for both axes.
        const double dpi = verdade[QStringLiteral("folha")].toObject()[QStringLiteral("dpi")].toArray().at(0).toDouble();
        const QJsonArray subtestes = verdade[QStringLiteral("subtestes")].toArray();
        for (int i = 0; i < subtestes.size(); ++i) {
            const QJsonObject st = subtestes.at(i).toObject();
            RCasoAssist c;
            c.Folha = nome;
            c.Indice = i;
            c.Dpi = dpi;
            const QString tipo = st[QStringLiteral("tipo")].toString();
            const QString subtipo = st[QStringLiteral("subtipo")].toString();
            const QString mao = st[QStringLiteral("mao")].toString();
            c.Nome = tipo + QLatin1Char(' ') + subtipo + QLatin1Char(' ') + mao;
            c.Tipo = Tipo(tipo);
            c.SubTipo = SubTipo(subtipo);
            // Any hand code other than "D" is taken as the left hand.
            c.Mao = mao == QLatin1String("D") ? TMao::Direita : TMao::Esquerda;
            const QJsonArray a = st[QStringLiteral("area")].toArray();
            // QRect built from two points includes both corners, so (100,200)-(199,299) is 100 px
            // wide.
            const QRect area(QPoint(a.at(0).toInt(), a.at(1).toInt()), QPoint(a.at(2).toInt(), a.at(3).toInt()));
            // The analysis turns the left hand's stairs and circles.
            const bool girada = c.Mao == TMao::Esquerda && (c.Tipo == TTipo::Escadas || c.Tipo == TTipo::Circulos);
            QImage recorte = folha.copy(area);
            if (girada)
                recorte = recorte.transformed(QTransform().rotate(180));
            c.Area = recorte.convertToFormat(QImage::Format_Grayscale8);
            // Maps sheet coordinates into the cut. Without turning, it subtracts the top-left
            // corner. When turned, it measures back from the bottom-right corner: with the area
            // above, sheet point (110,210) becomes (89,89), where the 180° rotation moves that
            // pixel.
            auto Quadro = [&](int x, int y) {
                return girada ? TPixel{area.right() - x, area.bottom() - y} : TPixel{x - area.left(), y - area.top()};
            };
            for (const QJsonValue &mv : st[QStringLiteral("marcas")].toArray()) {
                const QJsonObject m = mv.toObject();
                TMarcaProposta marca;
                marca.Confianca = 1;
                // The kind of mark is read from the first key, in Qt's sorted key order.
                const QString chave = m.keys().value(0);
                const QJsonArray v = m.value(chave).toArray();
                // Vertices arrive as an array of [x, y] pairs.
                if (chave == QLatin1String("vertices")) {
                    marca.Tipo = TTipoMarca::Vertices;
                    for (const QJsonValue &p : v)
                        marca.Pontos.push_back(Quadro(p.toArray().at(0).toInt(), p.toArray().at(1).toInt()));
                } else {
                    // The other kinds are a flat x, y, x, y array. Any key other than "reta" or
                    // "clique" is read as a rectangle, and an odd trailing value is ignored.
                    marca.Tipo = chave == QLatin1String("reta")        ? TTipoMarca::Reta
                                 : chave == QLatin1String("clique")    ? TTipoMarca::Clique
                                                                       : TTipoMarca::Retangulo;
                    for (int k = 0; k + 1 < v.size(); k += 2)
                        marca.Pontos.push_back(Quadro(v.at(k).toInt(), v.at(k + 1).toInt()));
                }
                c.Verdade.push_back(marca);
            }
            casos.push_back(std::move(c));
        }
    }
    return casos;
}

std::vector<RCasoAssist> CasosGerados(unsigned semente, int dpi, bool digitalizado)
{
    // DORV_ASSIST_PASTA keeps the drawn sheets in a fixed folder between runs.
    static QTemporaryDir temporaria;
    // This is set once per process. Without the variable, the sheets go in a temporary directory
    // that QTemporaryDir removes at exit.
    static const QString raiz = qEnvironmentVariable("DORV_ASSIST_PASTA", temporaria.path());
    const QString pasta = raiz
                          + QStringLiteral("/s%1-%2%3").arg(semente).arg(dpi).arg(digitalizado ? QStringLiteral("-d") : QString());
    // An existing folder is reused without running the generator again.
    if (!QDir(pasta).exists()) {
        QStringList extra{QStringLiteral("--seed"), QString::number(semente), QStringLiteral("--dpi"), QString::number(dpi)};
        if (digitalizado)
            extra << QStringLiteral("--aspecto-digitalizado");
        if (GerarFolhasDemonstracao(QStringLiteral(DORV_BIN_DIR), pasta, extra) != 0) {
            ADD_FAILURE() << "o gerador de folhas falhou: " << extra.join(QLatin1Char(' ')).toStdString();
            // The partial folder is removed so that a later call with the same arguments tries the
            // generator again instead of reading an incomplete folder.
            QDir(pasta).removeRecursively();
            return {};
        }
    }
    return CasosDaPasta(pasta);
}

double DistanciaMm(const TMarcaProposta &proposta, const TMarcaProposta &verdade, double dpi)
{
    // The result is infinite when the kinds differ, the point counts differ, or the truth has no
    // points, so such a proposal never passes a tolerance.
    if (proposta.Tipo != verdade.Tipo || proposta.Pontos.size() != verdade.Pontos.size() || verdade.Pontos.empty())
        return std::numeric_limits<double>::infinity();
    double maior = 0;
    for (size_t i = 0; i < verdade.Pontos.size(); ++i) {
        const double dx = proposta.Pontos[i].X - verdade.Pontos[i].X;
        const double dy = proposta.Pontos[i].Y - verdade.Pontos[i].Y;
        // Points are paired by index and the worst pair decides: an offset of (3, 4) px is 5 px,
        // which is about 0.42 mm at 300 dpi.
        maior = std::max(maior, std::hypot(dx, dy) * 25.4 / dpi);
    }
    return maior;
}

QString NomeDoTipo(TTipo tipo)
{
    switch (tipo) {
    case TTipo::Us: return QStringLiteral("Us");
    case TTipo::Paralelas: return QStringLiteral("Paralelas");
    case TTipo::ZigueZague: return QStringLiteral("ZigueZague");
    case TTipo::Lineogramas: return QStringLiteral("Lineogramas");
    case TTipo::Escadas: return QStringLiteral("Escadas");
    case TTipo::Circulos: return QStringLiteral("Circulos");
    case TTipo::Cadeias: return QStringLiteral("Cadeias");
    }
    // Reached only for a value outside the listed enumerators, which gives an empty name.
    return {};
}
