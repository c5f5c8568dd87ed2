#pragma once

// Sheets drawn by the demonstration generator and their truth, cut into the
// sub-tests' areas as the analysis view shows them, for the proposals to be
// measured against the marks a careful psychologist makes.

#include "assist/SugestaoMarcas.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

struct RCasoAssist
{
    QString Folha;          // image file name
    int Indice = 0;         // the sub-test's position in the truth file
    QString Nome;           // "CA EF D" ...
    QImage Area;            // Format_Grayscale8, cut and turned like the view
    double Dpi = 0;
    assist::TTipo Tipo = assist::TTipo::Lineogramas;
    assist::TSubTipo SubTipo = assist::TSubTipo::Nenhum;
    assist::TMao Mao = assist::TMao::Direita;
    std::vector<assist::TMarcaProposta> Verdade;  // in pixels of Area

    assist::TPedido Pedido() const;
};

// Draws the fourteen sheets of a seed (cached for the run in a temporary
// folder) and returns every sub-test of them. `digitalizado`: the scanned look.
std::vector<RCasoAssist> CasosGerados(unsigned semente, int dpi, bool digitalizado);

// Reads the sub-tests of the sheets already in a folder.
std::vector<RCasoAssist> CasosDaPasta(const QString &pasta);

// The largest distance in millimetres between the points of a proposed mark
// and the truth mark; infinite when they are not the same kind of mark or
// a polyline has another number of vertices.
double DistanciaMm(const assist::TMarcaProposta &proposta, const assist::TMarcaProposta &verdade, double dpi);

// What the kind is called in the tables ("Lineogramas" ...).
QString NomeDoTipo(assist::TTipo tipo);
