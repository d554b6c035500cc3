no directive here at all
