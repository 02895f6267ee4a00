#pragma once
// Toolkit helpers shared by the windows: images from the program's image
// archive and the program's icons.
#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/iconbndl.h>
#include <wx/string.h>

// The image archive, relative to the working folder (the program's folder).
wxString GetDataArchivePath();

// Loads the PNG image `imageName` from the ZIP archive `archivePath` into
// `bitmap`. Returns 0 when `bitmap` holds a valid image afterwards, else
// -14982. A bitmap that already held an image keeps it when the entry cannot
// be read, so callers can pass a fallback image and ignore the result.
// The archive is read once (again only when the file changes) and every
// picture is decoded once.
int GetBitmapFromZip(const wxString& imageName, const wxString& archivePath, wxBitmap& bitmap);

// The picture `imageName` ("39x42New.png") as a bundle drawn from its SVG
// source in the archive ("39x42New.svg"), sharp at every scale, at the size
// the SVG gives as its own; the PNG alone when the archive has no SVG of it.
// Same results and traces as GetBitmapFromZip; `bundle` is kept on failure.
int GetBundleFromZip(const wxString& imageName, const wxString& archivePath,
                     wxBitmapBundle& bundle);

// The program's window icon at every size the archive holds; an empty bundle
// when none can be read.
wxIconBundle GetProgramIcons(const wxString& archivePath);
