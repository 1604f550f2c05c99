/** @file ShpImporter.h
 * Reader of ESRI shapefiles (geometry, index and dBASE attribute table) over shapelib, used by the
 * host bridge's zone selection. One shape is loaded at a time; attribute values are read by record
 * and field index. A reader is used by one thread at a time; separate readers are independent. */
#ifndef VORN4_SHPIMPORTER_H
#define VORN4_SHPIMPORTER_H

#include <shapefil.h>

#include "vorn4/core.h"

/** A shapefile open for reading: its geometry (.shp/.shx) and attribute table (.dbf), and the one
 * shape loaded from it. Destroying the reader closes the files and frees the loaded shape. */
class VORN_API CShpImporter {
public:
    /** A reader with no file open and no shape loaded. */
    CShpImporter();
    /** Closes the files and frees the loaded shape. */
    virtual ~CShpImporter();
    /** Not copyable: a reader owns shapelib handles, which a copy would close twice. */
    CShpImporter(const CShpImporter &) = delete;
    /** Not assignable, for the same reason. */
    CShpImporter &operator=(const CShpImporter &) = delete;

    /** Opens the attribute table, then the geometry file, of pFileName (with or without the
     * extension), closing any file open before; true when the geometry file opened (a missing
     * attribute table leaves every attribute empty). */
    bool OpenReader(char *pFileName);
    /** Closes both files; a loaded shape stays loaded. */
    void CloseReader();

    /** Number of shapes in the geometry file; 0 without one. */
    int GetNumEntities();
    /** Loads shape nIndex (zero-based) in place of the loaded one; false when it cannot be read. */
    bool LoadEntity(int nIndex);
    /** Frees the loaded shape. */
    void ReleaseEntity();

    /** Vertices of the loaded shape (all parts); 0 without one. */
    int GetNumVertices();
    /** Parts (rings) of the loaded shape; 0 without one. */
    int GetNumParts();
    /** Index of the first vertex of part nPart; 0 without a shape or for a part out of range. */
    int GetPartStart(int nPart);
    /** Vertex nVertex of the loaded shape, in the shapefile's units; the outputs are left untouched
     * without a shape or for an index out of range. */
    void GetVertex(int nVertex, double &dX, double &dY, double &dZ);

    /** Number of attribute fields; 0 when no table is open. */
    int GetDBFieldCount();
    /** Type code of field nField (0 no table, 1 text, 2 integer, 3 floating-point, 4 logical,
     * 5 invalid, 6 date), with its name in szTitle (room for 11 characters and the terminator),
     * its width and its decimals. */
    int GetDBFieldInfo(int nField, char *szTitle, int &nWidth, int &nDecimals);
    /** True when the value of record nRecord, field nField is empty (or no table is open). */
    bool IsDBAttributeNULL(int nRecord, int nField);
    /** The value as text, owned by shapelib and valid until the next attribute read; null without a
     * table or a value. */
    char *GetDBString(int nRecord, int nField);
    /** The value as an integer; 0 without a table. */
    int GetDBInteger(int nRecord, int nField);
    /** The value as a double; 0.0 without a table. */
    double GetDBDouble(int nRecord, int nField);

    SHPHandle m_hSHP;    /**< the geometry file, null when none is open */
    DBFHandle m_hDBF;    /**< the attribute table, null when none is open */
    SHPObject *m_pShape; /**< the loaded shape, null when none is loaded */
};

#endif
