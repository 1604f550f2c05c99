/** @file
 * libvorn4: cartographic projections, datum transformations and geodesics. Include this header.
 * The host bridge (handles and zone selection for the host application) is vorn4/hostbridge.h. */
#ifndef VORN4_H
#define VORN4_H

#include "vorn4/version.h"
#include "vorn4/core.h"
#include "vorn4/tables.h"
#include "vorn4/definitions.h"
#include "vorn4/resources.h"
#include "vorn4/geomath.h"
#include "vorn4/tools.h"
#include "vorn4/geodesic.h"
#include "vorn4/datum.h"
#include "vorn4/grids.h"

#endif
